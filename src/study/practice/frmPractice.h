#pragma once

#include "study/practice/PracticePlayList.h"
#include "study/practice/PracticePlayer.h"
#include "study/practice/PracticeSettings.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

namespace Ui {
class frmPractice;
}
class DialogService;
class QTimer;
class StudyClock;
struct Session;

// The practice player: plays the words of a category aloud, each word's pair of recordings
// (primary and learning language, in the order chosen under First Word) as many times as chosen,
// from a chosen start word, optionally in a loop, checking every `gap` seconds whether the
// recording has finished. The learner can pause, stop, hold the current recording (it is played
// again every two seconds) and look through the word list with its pictures. Listening time
// counts as study time, every second the window is active.
//
// Timers, children of the window: Timer1 polls the player (500 ms at the start of a session,
// then the gap), tmrHold repeats the held recording (2 s), tmrTK is the study clock.
//
// The window is a top-level window owned by the main window, which it shows again when it
// closes; it deletes itself on close:
//
//     frmPractice::open(session, dialogs, &menu);
class frmPractice : public QMainWindow
{
    Q_OBJECT

public:
    frmPractice(Session &session, DialogService &dialogs, QWidget *mainWindow);
    // Opens the window over the main window, which it shows again when it closes.
    static frmPractice *open(Session &session, DialogService &dialogs, QWidget *mainWindow);
    ~frmPractice() override;

    const PracticePlayList &playList() const { return m_list; }
    const PracticePlayer &player() const { return m_player; }
    bool isPaused() const { return m_paused; }
    bool isHolding() const { return m_holding; }
    // The tag of the category shown.
    const QString &category() const { return m_tag; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void applyTexts();
    void opening();
    void fillCategoryList();
    void setTitles();

    // A category chosen in the list (position 0 … 17).
    void chooseCategory(int position);
    // Reads the table and builds the word list and the play list; false (lists unchanged) when
    // the table is missing or cannot be read, which has been reported.
    bool buildLists();
    void fillStartWords();
    void fillWordList();
    void fillPlayList();
    void reportTable(const QString &path, const QString &message);

    void includeBankedClicked();
    void allWordsClicked();
    void startWordChanged(int index);
    void repeatsChanged(int index);
    void firstWordClicked();

    void play();
    void tick();
    void pause();
    void stop();
    void toggleHold();
    void holdTick();
    void endSession();
    void setHoldShown(bool holding);

    void viewWords();
    void showRowPicture(int row);
    void showEntryPicture(const PracticePlayList::Entry &entry);
    void showWords(const QString &first, const QString &second);

    void message(const QString &text);
    QString text(int id) const;
    int twips(int value) const;

    std::unique_ptr<Ui::frmPractice> ui;
    Session &m_session;
    DialogService &m_dialogs;
    QPointer<QWidget> m_mainWindow;
    QTimer *m_timer1;
    QTimer *m_holdTimer;
    StudyClock *m_clock;

    PracticeSettings m_settings; // the options as chosen now
    PracticePlayList m_list;
    PracticePlayer m_player;
    QString m_tag; // windowCategory
    int m_position = -1; // the category list entry whose lists are shown; -1 before any
    int m_startWord = 1;
    QString m_currentRecording; // the recording heard last, which a hold repeats

    bool m_loading = false;
    bool m_paused = false;
    bool m_holding = false;
    bool m_viewingWords = false;
    bool m_closed = false;
};
