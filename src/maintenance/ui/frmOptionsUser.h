#pragma once

#include "maintenance/UserOptions.h"

#include <QDialog>
#include <QList>

#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace Ui {
class frmOptionsUser;
}
class DialogService;
class QComboBox;
struct Session;

// User Options: the learner's preferences on six tabs of uniTab1 (testing, sounds, timekeeping,
// miscellaneous, language direction, speech), each with its own Close button. The speech tab
// writes each change at once. Immediate actions write at
// once; the Close buttons write the rest (the timekeeping tab's only its own two values). The
// title bar's close and Escape act as the Close button of the tab shown.
class frmOptionsUser : public QDialog
{
    Q_OBJECT

public:
    // What the window changes on the main window and asks of the machine.
    struct Services
    {
        std::function<void(bool on)> showAutoShuffle; // the main window's shuffle label
        std::function<void()> showLanguagePair; // its language label, after a change
        std::function<void()> refreshTimeKeeping; // its timekeeping panel
        // The open test window takes the show-choices mode and delay (opened from a test).
        std::function<void(int mode, int seconds)> testChoices;
        std::function<bool()> soundDevice; // the player has an output device
        std::function<QStringList()> inputNames; // the recorder's input devices
    };

    frmOptionsUser(Session &session, DialogService &dialogs, Services services,
                   QWidget *parent = nullptr);
    ~frmOptionsUser() override;

    static void open(Session &session, DialogService &dialogs, QWidget *mainWindow,
                     Services services);

    // Escape and the title bar's close: the Close of the tab shown.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillSounds();
    void activateSound(int index);
    void updatePlay();
    void play();
    void importSound();
    void showDirection();
    void changeDirection();
    void resetTimeKeeping();
    void setUpSpeech();
    void saveSpeech();
    void testVoice();
    void closeTab();
    void closeTimeKeeping();
    UserOptions::Values shown() const;
    QString text(int id) const;

    std::unique_ptr<Ui::frmOptionsUser> ui;
    Session &m_session;
    DialogService &m_dialogs;
    Services m_services;
    std::array<QComboBox *, 4> m_sounds {};
    int m_activeSound = 0;
    // The speech tab's voice combos by language; Test speaks with the last one used.
    QList<std::pair<QString, QComboBox *>> m_voices;
    int m_activeVoice = 0;
    int m_deviceAtOpening = -1;
    bool m_loaded = false;
    bool m_closing = false;
};
