#pragma once

#include "study/compare/CompareWords.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

namespace Ui {
class frmCompare;
}
class DialogService;
class QTimer;
class Recorder;
class StudyClock;
struct Session;

// Compare: the learner records his own pronunciation of each word of a category after hearing
// the reference, and plays the reference and his recording one after the other.
//
// A recording session (cmdRecord) walks from the start word: the reference plays, Timer1 polls
// until it has finished, the recorder starts and the learner says the word and presses OK, which
// saves the recording, marks the word Compared and moves on. A playback session (cmdPlay) plays
// the reference and then the learner's recording of each word, one item per Timer2 interval.
// Stop, the close box and the end of the words end a session; the study clock (tmrTK) counts
// from Play to the end of playback, and its time is added when the window closes.
//
// The window deletes itself on close and shows the main window again:
//
//     frmCompare::open(session, dialogs, &menu);
class frmCompare : public QMainWindow
{
    Q_OBJECT

public:
    frmCompare(Session &session, DialogService &dialogs, QWidget *mainWindow);
    ~frmCompare() override;
    static frmCompare *open(Session &session, DialogService &dialogs, QWidget *mainWindow);

    const CompareSteps &steps() const { return m_steps; }
    // The recorded words per category (17) as the window counts them.
    const QList<int> &recordedCounts() const { return m_counts; }
    int recordedTotal() const;
    int recordedInCategory() const;
    bool isRecording() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void applyTexts();
    void readSettings();
    void countCategories();
    void chooseCategory(int position);
    void fillGrid(const QList<CompareWords::Row> &rows);
    void setMarked(int row, bool marked);
    void showCounts();
    void startWordChanged(int index);

    void record();
    void referenceStep();
    void referenceTick();
    void confirmWord();
    void play();
    void playbackTick();
    void stop();
    void finish();
    void endSession();
    void setSessionControls(bool running);
    void writeCount();
    void deleteAll();

    void showInstruction(const QString &text, const QColor &colour);
    void openVolume();
    void openMicTest();
    bool soundDevice();
    void message(const QString &text);
    QString text(int id) const;
    int startWord() const;
    int twips(int value) const;

    std::unique_ptr<Ui::frmCompare> ui;
    Session &m_session;
    DialogService &m_dialogs;
    QPointer<QWidget> m_mainWindow;
    QTimer *m_timer1;
    QTimer *m_timer2;
    StudyClock *m_clock;
    std::unique_ptr<Recorder> m_recorder;

    CompareSteps m_steps;
    QList<int> m_counts; // recorded words of categories 1 … 17
    QString m_tag;
    int m_position = -1; // categoryIndex: the category shown, -1 before any
    bool m_loading = false;
    bool m_closed = false;
};
