#pragma once

#include "audio/PracticeMp3Builder.h"
#include "study/practice/PracticeMp3Plan.h"

#include <QDialog>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace Ui {
class frmCreateMP3;
}
class DialogService;
class QTimer;
struct Session;

// Turns a range of words of one category into a practice MP3 file (and identical copies) in a
// folder of the learner's choice: for each word its clip in the first language, a pause of the
// chosen length, its clip in the other language and one second of silence. The same sequence
// can be previewed through the speakers, one clip every `gap` seconds (Timer1).
//
// The file is built on a worker thread from its own copy of the plan; while it runs only Cancel
// works, and closing the window cancels the build first. The rules live in PracticeMp3Plan,
// PracticeMp3Range, PracticeMp3Settings and the builder.
//
// A window of its own (a dialog that is not modal), owned by the main window, which it shows
// again when it closes; Escape closes it as Close does, and it deletes itself on close. A second
// open() raises the window already open:
//
//     frmCreateMP3::open(session, dialogs, &menu);
class frmCreateMP3 : public QDialog
{
    Q_OBJECT

public:
    frmCreateMP3(Session &session, DialogService &dialogs, QWidget *mainWindow);
    ~frmCreateMP3() override;
    static frmCreateMP3 *open(Session &session, DialogService &dialogs, QWidget *mainWindow);

    // Opens a folder in the desktop's file manager; false when it cannot. Tests replace it.
    using FolderOpener = std::function<bool(const QString &folder)>;
    static void setFolderOpener(FolderOpener opener);

    const PracticeMp3Plan &plan() const { return m_plan; }
    const PracticeMp3Range &range() const { return m_range; }
    bool isBuilding() const { return m_building; }
    bool isPreviewing() const { return m_previewing; }
    // The files of the last build that completed.
    const QStringList &filesMade() const { return m_filesMade; }

    // Escape: closes the window as its close box does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void applyTexts();
    void fillCategoryList();
    void checkFreeSpace(bool showLabel);

    // Reads the chosen category's table; `resetRange` starts the range again.
    void loadCategory(bool resetRange);
    void rebuild();
    void fillRangeBoxes();
    void fillGrid();
    void rangeChanged();
    void allWordsClicked();
    bool copiesValid();

    void create();
    void buildFinished(const PracticeMp3::Result &result);
    void setBuilding(bool building);
    void setWaitLabels(const QString &text, const QColor &colour);
    void cancelBuild();
    void browse();
    void openFolder();

    void play();
    void tick();
    void stopPreview();
    void finishPreview();

    QString text(int id) const;
    QString destination() const;

    std::unique_ptr<Ui::frmCreateMP3> ui;
    Session &m_session;
    DialogService &m_dialogs;
    QPointer<QWidget> m_mainWindow;
    QTimer *m_timer1;

    PracticeMp3Settings m_settings;
    PracticeMp3Range m_range;
    PracticeMp3Plan m_plan;
    PracticeMp3Plan m_buildPlan; // what the running or last build makes: m_plan or fewer words
    QList<CategoryTable::Word> m_words;
    int m_position = -1; // the category shown
    bool m_loading = false;
    bool m_tableMissing = false;

    QStringList m_previewList;
    int m_previewPosition = 0;
    bool m_previewStopped = false;
    bool m_previewing = false;

    std::thread m_worker;
    std::atomic_bool m_cancel = false;
    bool m_building = false;
    QStringList m_filesMade;
    QString m_builtFolder;
};
