/*
 * Builds two learners whose Custom 1 category holds a small and a large imported list, both
 * sharing the 17 other category tables, then drives each learner's real windows through the same
 * steps and compares the timings. The shared tables and each learner are built only once and
 * marked with a "built" file, so later runs with the same sizes reuse them. Each step starts its
 * action from the event loop and waits on a condition. It records the elapsed time, the longest
 * gap between event loop passes as seen by StallMeter, and the peak resident memory. The import
 * step is also compared with a flushed raw write of the same record bytes and with the sqlite3
 * shell. Results are printed per step as small/large pairs with their growth ratio.
 */
#include "ScaleBench.h"

#include "BenchSupport.h"
#include "RecountBench.h"

#include "app/FrmMenu.h"
#include "app/MenuWindows.h"
#include "core/dbf/Table.h"
#include "core/session/ScriptedDialogs.h"
#include "core/session/Session.h"
#include "core/settings/Register.h"
#include "core/settings/UserSettings.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"
#include "words/CatsTable.h"
#include "words/WordImport.h"
#include "words/WordLists.h"
#include "words/ui/frmFind.h"
#include "words/ui/frmManageWords.h"
#include "words/ui/frmPrint.h"
#include "words/ui/frmResetBanked.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace bench {

namespace {

namespace L = CategoryLayout;

// Custom 1 holds each learner's list; Custom 2 is emptied and refilled by the import step, then
// put back.
constexpr int Custom1 = L::FirstCustom;
constexpr int Custom2 = L::FirstCustom + 1;

// ---- measuring

// The longest stretch the GUI thread's event loop spent between two of its passes: the longest
// gap between two signs of life of the loop, which are its about-to-wait and woken-up signals and
// a timer due every millisecond (so that waiting never counts as more than that).
class StallMeter : public QObject
{
public:
    // The dispatcher signals fire on each pass of the loop. The 1 ms precise heartbeat keeps an
    // idle loop from showing as a stall, so a wait reads as about a millisecond.
    StallMeter()
    {
        auto *dispatcher = QAbstractEventDispatcher::instance();
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &StallMeter::pass);
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &StallMeter::pass);
        m_heartbeat.setTimerType(Qt::PreciseTimer);
        m_heartbeat.setInterval(1);
        connect(&m_heartbeat, &QTimer::timeout, this, &StallMeter::pass);
        m_heartbeat.start();
        m_clock.start();
        reset();
    }
    // Called at the start of each step, so neither the gap before it nor the previous step's
    // longest gap is counted.
    void reset()
    {
        m_longest = 0;
        m_last = m_clock.nsecsElapsed();
    }
    double longestMs() const { return double(m_longest) / 1e6; }

private:
    // Keeps the widest gap between consecutive signs of life; passes at 0, 1 and 41 ms give a
    // longest gap of 40 ms.
    void pass()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QElapsedTimer m_clock;
    QTimer m_heartbeat;
    qint64 m_longest = 0;
    qint64 m_last = 0;
};

// A negative value means the figure was never taken; figure prints it as "-".
struct Measure
{
    double ms = -1;
    double stallMs = -1;
    double peakMb = -1;
    bool ok = false;
};

// Starts `action` from the event loop and lets the loop turn until `done` holds (checked every
// millisecond) and once more for what the action left to paint.
Measure runStep(StallMeter &meter, const std::function<void()> &action,
                const std::function<bool()> &done, int timeoutMs = 600000)
{
    Measure m;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(1);
    bool started = false;
    // done is only checked after the action has run, so a condition that already holds before the
    // step cannot end it early.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (started && done())
            loop.quit();
    });
    QElapsedTimer timer;
    // The action runs inside the loop rather than before exec, so the time it blocks the loop
    // shows in the stall meter as well as in the elapsed time.
    QTimer::singleShot(0, &loop, [&] {
        action();
        started = true;
    });
    // After 600,000 ms (ten minutes) the loop quits anyway, and ok then depends on done at that
    // moment.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // The peak and the meter are reset just before the clock starts, so the figures read
    // afterwards belong to this step.
    resetPeak();
    meter.reset();
    timer.start();
    poll.start();
    loop.exec();
    poll.stop();
    // ok needs both the action to have started and done to hold now, so a timeout with the
    // condition still false is a failure.
    m.ok = started && done();
    // What the step queued (layouts, the first paint) runs before the step counts as done.
    QEventLoop settle;
    // A zero-time timer quits only after the events already posted have been handled, and that
    // time is included in ms.
    QTimer::singleShot(0, &settle, &QEventLoop::quit);
    settle.exec();
    m.ms = double(timer.nsecsElapsed()) / 1e6;
    m.stallMs = meter.longestMs();
    // VmHWM is the peak resident set size that Linux reports in kB; dividing by 1024 gives MB.
    m.peakMb = double(statusKb("VmHWM")) / 1024.0;
    return m;
}

// Lets the event loop turn for `ms` milliseconds.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// ---- the learners

// The words of a large imported list: short and long, with and without examples and notes,
// some in Greek, Cyrillic, Chinese and Arabic script.
WordLists::ListWord scaleWord(int n)
{
    // Words cycle through SampleWords with their number appended, so each generated word is
    // distinct.
    constexpr int samples = int(std::size(SampleWords));
    const SampleWord &w = SampleWords[n % samples];
    const QString number = QString::number(n);
    QString primary = QString::fromUtf8(w.secondary) + QLatin1Char(' ') + number;
    QString secondary = QString::fromUtf8(w.primary) + QLatin1Char(' ') + number;
    // Only the first matching divisor picks the script: 143 divides by both 11 and 13 and gets
    // Greek.
    if (n % 11 == 0)
        secondary = QStringLiteral("το μήλο ") + number;
    else if (n % 13 == 0)
        secondary = QStringLiteral("яблоко ") + number;
    else if (n % 17 == 0)
        secondary = QStringLiteral("苹果 ") + number;
    else if (n % 19 == 0)
        secondary = QStringLiteral("تفاحة ") + number;
    // Four repeats are cut to 140 characters and the number is appended; n = 77 gets this long
    // primary and, through 11, a Greek secondary.
    if (n % 7 == 0) // a phrase of about 150 characters
        primary = (QString::fromUtf8(w.exampleTranslation) + QLatin1Char(' ')).repeated(4).left(140)
            + number;
    // Every fifth word has a note and every third an example; the others leave those fields empty.
    const QString alternative = n % 5 == 0 ? QStringLiteral("(note %1)").arg(n) : QString();
    const QString example = n % 3 == 0 ? QString::fromUtf8(w.example) : QString();
    return { primary, secondary, alternative, example };
}

QByteArray csvBytes(int words, bool heading)
{
    QByteArray bytes;
    if (heading)
        bytes += "primary,secondary,alternative,example\r\n";
    // A field is quoted only when it holds a comma or a double quote, with inner quotes doubled:
    // a"b becomes "a""b".
    const auto field = [](const QString &text) {
        if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')))
            return text.toUtf8();
        return '"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")).toUtf8()
            + '"';
    };
    // Words are numbered from 1, so the n-th data line holds scaleWord(n).
    for (int n = 1; n <= words; ++n) {
        const WordLists::ListWord w = scaleWord(n);
        bytes += field(w.primary) + ',' + field(w.secondary) + ',' + field(w.alternative) + ','
            + field(w.example) + "\r\n";
    }
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Returns true only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A learner of Spanish with an English interface, its settings and data folder under `root`.
struct Learner
{
    explicit Learner(const QString &root)
    {
        Session &s = session;
        s.primaryLanguage = QStringLiteral("English");
        s.learningLanguage = QStringLiteral("Spanish");
        s.learningLanguageTitle = QStringLiteral("Spanish");
        s.userName = QStringLiteral("Learner");
        s.settingsApp = QStringLiteral("GlossarionML-English");
        s.pairSection = QStringLiteral("Learner\\English-Spanish");
        s.programParent = root;
        s.programFolder = root + QStringLiteral("/program");
        s.adsFolder = s.programFolder + QStringLiteral("/Spanish/ads");
        s.languageAdsFolder = s.adsFolder;
        s.userDataFolder = root + QStringLiteral("/data");
        QDir().mkpath(s.programFolder + QStringLiteral("/ads"));
        QDir().mkpath(s.adsFolder);
        QDir().mkpath(s.programFolder + QStringLiteral("/Spanish/db"));
        QDir().mkpath(s.userDataFolder);
        s.userSettings = std::make_unique<UserSettings>(root + QStringLiteral("/settings"));
        s.machine = std::make_unique<Register>(root + QStringLiteral("/machine.ini"),
                                               root + QStringLiteral("/user-registry.ini"));
        // Entries 1 to 600 read t1 to t600, entry 0 stays empty, and the second vector has the
        // same length with empty strings.
        QVector<QString> texts(601);
        for (int id = 1; id < texts.size(); ++id)
            texts[id] = QStringLiteral("t%1").arg(id);
        s.interfaceTexts = { texts, QVector<QString>(texts.size()) };
        // The start-up windows stay out of the way.
        s.saveSetting(s.userSection(QStringLiteral("general")), QStringLiteral("ShowTips"),
                      QStringLiteral("0"));
        s.saveSetting(s.pairSection, QStringLiteral("TkEnabled"), QStringLiteral("0"));
        s.saveSetting(s.pairSection, QStringLiteral("InfoAddWord"), QStringLiteral("1"));
        s.saveMachineValue(QStringLiteral("English\\Updates"), QStringLiteral("0"));
    }

    QString tablePath(int index) const
    {
        // The path CategoryTable uses for the category at this index inside this learner's data
        // folder.
        return CategoryTable::pathIn(session.userDataFolder, L::byIndex(index).tag);
    }

    Session session;
    ScriptedDialogs dialogs;
};

QList<WordImport::Row> importRows(const QByteArray &csv, const QString &name, bool &ok)
{
    WordLists::ReadResult read = WordLists::readCsv(csv, name);
    // ok is false on a read fault or on any line error, though the words that could be read are
    // still returned.
    ok = read.fault == WordLists::Fault::None && read.lineErrors.isEmpty();
    QList<WordImport::Row> rows;
    rows.reserve(read.words.size());
    for (WordLists::ListWord &word : read.words)
        rows.append({ std::move(word), name, int(rows.size()) + 1 });
    return rows;
}

// Builds, once, the 17 other categories shared by both learners and a learner whose Custom 1
// holds `words` words imported from a CSV list.
bool buildLearner(const QString &root, const QString &common, int words, int otherWords,
                  QTextStream &err)
{
    const QString marker = root + QStringLiteral("/built");
    // A learner whose marker exists is reused as it is; removing the marker makes the next run
    // rebuild it.
    if (QFileInfo::exists(marker))
        return true;
    // The tables are written with a default-constructed Session's key; Learner never sets one, so
    // its Session reads them with the same key.
    const dbf::DatabaseKey key = Session().databaseKey;
    if (!QFileInfo::exists(common + QStringLiteral("/built"))) {
        err << "building the other categories of " << otherWords << " words in " << common
            << Qt::endl;
        QDir().mkpath(common);
        // Indexes run from 1 to L::Count and skip Custom 1, which each learner fills itself.
        for (int index = 1; index <= L::Count; ++index) {
            if (index != Custom1)
                fillCategoryTable(common + QLatin1Char('/') + L::byIndex(index).fileName(),
                                  L::byIndex(index), otherWords, key);
        }
        // The marker is written only after every table, so an interrupted build is redone next
        // time.
        writeFile(common + QStringLiteral("/built"), "built\n");
    }
    err << "building a learner of " << words << " words in Custom 1 in " << root << Qt::endl;
    Learner learner(root);
    for (int index = 1; index <= L::Count; ++index) {
        if (index == Custom1)
            continue;
        const QString name = L::byIndex(index).fileName();
        const QString target = learner.session.userDataFolder + QLatin1Char('/') + name;
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(target);
        if (!QFile::copy(common + QLatin1Char('/') + name, target)) {
            err << "cannot copy " << name << " into " << root << Qt::endl;
            return false;
        }
    }
    CatsTable(learner.session).createIfMissing();
    // Custom 1 starts as an empty table of the category layout, which the import then fills.
    dbf::Table::create(learner.tablePath(Custom1), L::categoryTable(), key).close();
    bool read = false;
    const QList<WordImport::Row> rows
        = importRows(csvBytes(words, false), QStringLiteral("list.csv"), read);
    const WordImport::Result imported
        = WordImport::importInto(learner.session, Custom1, rows, QStringLiteral("1/1/26"));
    // The build fails if the CSV had any error, if the row count differs from words, or if the
    // import did not finish.
    if (!read || rows.size() != words || !imported.done) {
        err << "the import of the learner's list failed: " << imported.problem << Qt::endl;
        return false;
    }
    return writeFile(marker, "built\n");
}

// The record length in a dBASE file's header.
int recordLength(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(12);
    if (header.size() < 12)
        return 0;
    // Bytes 10 and 11 of a dBASE header hold the record length, low byte first: 0x2C, 0x01 gives
    // 300. The result is 0 when the file cannot be read, which makes the floor write empty.
    return int(uchar(header[10])) | int(uchar(header[11])) << 8;
}

// Writes `bytes` bytes in blocks of 1 MB and flushes them to disk once.
bool writeFlushed(const QString &path, qint64 bytes)
{
    // Plain POSIX calls with a single fsync, so the floor is the raw writes plus one flush to
    // disk, with no library buffering.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(1 << 20, ' ');
    bool ok = true;
    // 2.5 MB go out as 1 MB, 1 MB and 0.5 MB; the loop stops at the first short write.
    for (qint64 left = bytes; ok && left > 0;) {
        const qint64 chunk = std::min<qint64>(left, block.size());
        ok = ::write(fd, block.constData(), size_t(chunk)) == chunk;
        left -= chunk;
    }
    // fsync runs even after a failed write, and the descriptor is closed in either case.
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    return ok;
}

// ---- the steps

using Results = QMap<QString, Measure>;

// One learner's pass through the steps: results are keyed by step name, and order keeps the names
// in the order they first ran.
struct Run
{
    StallMeter &meter;
    Learner &learner;
    int words; // of Custom 1
    int otherWords;
    QString folder;
    QTextStream &err;
    Results results;
    QStringList order;
    bool failed = false;

    void step(const QString &name, const std::function<void()> &action,
              const std::function<bool()> &done)
    {
        // A failed step is recorded and marks the run as failed, but the following steps still
        // run.
        Measure m = runStep(meter, action, done);
        if (!m.ok) {
            err << "FAILED: step " << name << " at " << words << " words did not end" << Qt::endl;
            failed = true;
        }
        results[name] = m;
        if (!order.contains(name))
            order << name;
    }

    void mainWindow()
    {
        std::unique_ptr<FrmMenu> menu;
        learner.session.menuRefreshNeeded = true;
        // The services are stubbed, with sound present, no Chinese fonts, no network, a fixed day
        // and an endProgram that does nothing, so the window's answers do not depend on the
        // machine.
        FrmMenu::Services services;
        services.soundOutputPresent = [] { return true; };
        services.chineseFontFamilies = [](const Session &) { return QStringList(); };
        services.networkUp = [] { return false; };
        services.today = [] { return QDate(2026, 1, 1); };
        services.endProgram = [](int) {};
        step(
            QStringLiteral("main_start_recount"),
            [&] {
                menu = std::make_unique<FrmMenu>(learner.session, learner.dialogs, MenuWindows(),
                                                 services);
                menu->show();
            },
            [&] { return menu && menu->laidOut(); });
        menu->hide();
        menu.reset();
    }

    void manageWords()
    {
        frmManageWords::Services services;
        services.soundOutputPresent = [] { return false; };
        services.mixer.server
            = QStringLiteral("unix:") + folder + QStringLiteral("/no-sound-server");
        std::unique_ptr<frmManageWords> window;
        QAbstractItemView *grid = nullptr;
        const auto control = [&](const char *name) {
            return window->findChild<QWidget *>(QString::fromLatin1(name));
        };
        const auto button = [&](const char *name) {
            return window->findChild<QPushButton *>(QString::fromLatin1(name));
        };
        // The first step ends when the grid shows a first screen of at most 20 rows; the next step
        // waits for the whole list.
        const int firstScreen = std::min(words, 20);
        step(
            QStringLiteral("manage_open"),
            [&] {
                window
                    = std::make_unique<frmManageWords>(learner.session, learner.dialogs, services);
                window->resize(1200, 800);
                window->show();
                grid = window->findChild<QAbstractItemView *>(QStringLiteral("flx1"));
                // Choosing the category is part of the timed opening.
                window->findChild<QComboBox *>(QStringLiteral("cmbCategories"))
                    ->setCurrentIndex(Custom1);
            },
            [&] { return grid && grid->model()->rowCount() >= firstScreen; });
        step(
            QStringLiteral("manage_open_all"), [] {}, [&] { return window->wordCount() == words; });
        step(
            QStringLiteral("manage_scroll_end"), [&] { grid->scrollToBottom(); },
            [] { return true; });
        step(
            QStringLiteral("manage_filter"),
            [&] {
                qobject_cast<QLineEdit *>(control("txtFind"))->setText(QStringLiteral("ea"));
                button("cmdFind")->click();
            },
            [&] { return window->filterActive(); });
        step(
            QStringLiteral("manage_show_all"), [&] { button("cmdShowAll")->click(); },
            [&] { return !window->filterActive(); });
        const QString added = QStringLiteral("zz scale word");
        step(
            QStringLiteral("manage_add"),
            [&] {
                button("cmdAddWord")->click();
                for (const auto &[box, text] :
                     { std::pair { "txtSelected_0", added },
                       std::pair { "txtSelected_1", QStringLiteral("zz palabra") } }) {
                    auto *edit = qobject_cast<QLineEdit *>(control(box));
                    edit->setText(text);
                    // setText does not emit textEdited, so the signal is emitted here as typing
                    // would emit it.
                    emit edit->textEdited(text);
                }
                button("cmdSave")->click();
            },
            [&] { return window->wordCount() == words + 1; });
        step(
            QStringLiteral("manage_delete"),
            [&] {
                // Finds the added word in column 1 by exact text. If it is missing, nothing is
                // deleted and the step runs until the ten-minute timeout and fails.
                const QModelIndexList found = grid->model()->match(
                    grid->model()->index(0, 1), Qt::DisplayRole, added, 1, Qt::MatchExactly);
                if (found.isEmpty())
                    return;
                window->selectRow(found.first().row());
                button("cmdDeleteWord")->click();
            },
            [&] { return window->wordCount() == words; });
        window->close();
        window.reset();
    }

    void find()
    {
        frmFind window(learner.session, learner.dialogs);
        window.show();
        auto *grid = window.findChild<QAbstractItemView *>(QStringLiteral("flxWords"));
        // Every listed category: Custom 1's words plus otherWords for each of the other
        // L::ListedCount - 1 categories.
        const int all = words + (L::ListedCount - 1) * otherWords;
        step(
            QStringLiteral("find_view_all"),
            [&] { window.findChild<QPushButton *>(QStringLiteral("cmdViewAll"))->click(); },
            [&] { return grid->model()->rowCount() >= all; });
        window.hide();
    }

    void print()
    {
        frmPrint window(learner.session, learner.dialogs);
        window.show();
        auto *total = window.findChild<QLabel *>(QStringLiteral("lblTotalWords"));
        step(
            QStringLiteral("print_open"),
            [&] {
                window.findChild<QComboBox *>(QStringLiteral("cmbCategories"))
                    ->setCurrentIndex(Custom1 - 1);
            },
            [&] { return total->text() == QString::number(words); });
        const QString pdf = folder + QStringLiteral("/words.pdf");
        QFile::remove(pdf);
        // The queued path answers the print dialog through ScriptedDialogs, and the step ends once
        // the PDF is non-empty. The queue is cleared afterwards so that no leftover answer reaches
        // a later step.
        learner.dialogs.printAnswers.enqueue(pdf);
        step(
            QStringLiteral("print_pdf"),
            [&] { window.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click(); },
            [&] { return QFileInfo(pdf).size() > 0; });
        window.hide();
        learner.dialogs.printAnswers.clear();
    }

    void resetAndShuffle()
    {
        for (const bool shuffle : { false, true }) {
            // The first pass resets banked words, and the second sets pendingAction to "shuffle"
            // before the window is built.
            learner.session.pendingAction = shuffle ? QStringLiteral("shuffle") : QString();
            frmResetBanked window(learner.session, learner.dialogs);
            window.show();
            window.findChild<QCheckBox *>(QStringLiteral("chkCategory_%1").arg(Custom1 - 1))
                ->setChecked(true);
            // Done requires the Close button to be enabled again and, counted from here, two new
            // dialogs for a reset or one for a shuffle.
            const qsizetype before = learner.dialogs.shown.size();
            auto *close = window.findChild<QPushButton *>(QStringLiteral("cmdClose"));
            step(
                shuffle ? QStringLiteral("shuffle") : QStringLiteral("reset_banked"),
                [&] { window.findChild<QPushButton *>(QStringLiteral("cmdApply"))->click(); },
                [&] {
                    return close->isEnabled()
                        && learner.dialogs.shown.size() >= before + (shuffle ? 1 : 2);
                });
            window.hide();
        }
        learner.session.pendingAction.clear();
    }

    // An import of as many rows as Custom 1 holds into Custom 2, emptied for it and put back
    // afterwards.
    void import(double &floorMs, double &sqliteMs)
    {
        // Custom 2 is copied aside before it is emptied, so its words can be put back afterwards.
        const QString table = learner.tablePath(Custom2);
        const QString kept = folder + QStringLiteral("/custom2-kept.dbf");
        QFile::remove(kept);
        if (!QFile::copy(table, kept)) {
            err << "cannot keep " << table << Qt::endl;
            failed = true;
            return;
        }
        CategoryTable(learner.session, L::byIndex(Custom2).tag).empty();
        const QString csvPath = folder + QStringLiteral("/import.csv");
        writeFile(csvPath, csvBytes(words, false));
        bool done = false;
        step(
            QStringLiteral("import_csv"),
            [&] {
                // Reading and parsing the file are timed along with the import.
                QFile file(csvPath);
                if (!file.open(QIODevice::ReadOnly))
                    return;
                bool read = false;
                const QList<WordImport::Row> rows
                    = importRows(file.readAll(), QStringLiteral("import.csv"), read);
                done = read
                    && WordImport::importInto(learner.session, Custom2, rows,
                                              QStringLiteral("1/1/26"))
                           .done;
            },
            [&] { return done; });
        // Checked with a fresh count of the table, so a partial import is caught even when done is
        // true.
        const int imported
            = CategoryTable(learner.session, L::byIndex(Custom2).tag).countWords().total;
        if (imported != words) {
            err << "FAILED: the import left " << imported << " words, " << words << " expected"
                << Qt::endl;
            failed = true;
        }

        // The least the write can cost: the new records' bytes, once, with one flush.
        const qint64 bytes = qint64(words) * recordLength(table);
        const QString floorPath = folder + QStringLiteral("/floor.bin");
        floorMs = onceMs([&] { writeFlushed(floorPath, bytes); });
        QFile::remove(floorPath);

        // For reference: the sqlite3 shell importing the same rows.
        const QString sqliteCsv = folder + QStringLiteral("/import-heading.csv");
        // This copy has a heading row because sqlite3's .import takes the first row as column
        // names when the table does not exist yet.
        writeFile(sqliteCsv, csvBytes(words, true));
        const QString database = folder + QStringLiteral("/import.sqlite");
        QFile::remove(database);
        QProcess sqlite;
        // The shell gets the database, .mode csv and the .import command as arguments and runs
        // them in order; the wait is capped at ten minutes.
        sqliteMs = onceMs([&] {
            sqlite.start(QStringLiteral("sqlite3"),
                         { database, QStringLiteral(".mode csv"),
                           QStringLiteral(".import ") + sqliteCsv + QStringLiteral(" words") });
            sqlite.waitForFinished(600000);
        });
        // On failure the time is set to -1, which is printed as "-".
        if (sqlite.exitStatus() != QProcess::NormalExit || sqlite.exitCode() != 0) {
            err << "sqlite3 could not import the rows: " << sqlite.readAllStandardError()
                << Qt::endl;
            sqliteMs = -1;
        }
        QFile::remove(database);

        // The kept copy is renamed over the imported table; rename fails when the target exists,
        // so the table is removed first.
        QFile::remove(table);
        if (!QFile::rename(kept, table)) {
            err << "cannot put " << table << " back" << Qt::endl;
            failed = true;
        }
    }
};

QString figure(double value)
{
    // Negative values mean the figure was not measured and are printed as "-".
    return value < 0 ? QStringLiteral("-") : oneDecimal(value);
}

} // namespace

int runScaleBench(const ScaleBenchOptions &options, QTextStream &out, QTextStream &err)
{
    // Without a folder, a fixed path under the temp directory is used, so learners built there by
    // an earlier run are found by their markers.
    const QString folder = options.folder.isEmpty()
        ? QDir::tempPath() + QStringLiteral("/glossarion-bench-scale")
        : options.folder;
    WorkFolder work(folder, err);
    if (!work.isValid())
        return 2;
    const QDir dir(work.path());
    // The shared tables are named by otherWords and each learner by both sizes, so changing a size
    // builds new tables rather than reusing tables of another size.
    const QString common = dir.filePath(QStringLiteral("other-%1").arg(options.otherWords));
    QList<int> sizes { options.smallWords, options.largeWords };
    for (const int words : sizes) {
        const QString root
            = dir.filePath(QStringLiteral("learner-%1-%2").arg(words).arg(options.otherWords));
        // All learners are built before any measuring starts, so building never falls inside a
        // step.
        if (!buildLearner(root, common, words, options.otherWords, err))
            return 2;
    }

    StallMeter meter;
    QMap<int, Results> results;
    QStringList order;
    double floorMs = -1;
    double sqliteMs = -1;
    double importMs = -1;
    bool failed = false;
    for (const int words : sizes) {
        const QString root
            = dir.filePath(QStringLiteral("learner-%1-%2").arg(words).arg(options.otherWords));
        // A new Learner over the built root; its constructor writes the same settings again.
        Learner learner(root);
        // The run's results and order start empty, and failed starts false.
        Run run { meter, learner, words, options.otherWords, root, err, {}, {}, false };
        err << "measuring with " << words << " words in Custom 1" << Qt::endl;
        run.mainWindow();
        // 50 ms of idle loop between windows lets work left over by one window finish before the
        // next one is measured.
        idle(50);
        run.manageWords();
        idle(50);
        run.find();
        idle(50);
        run.print();
        idle(50);
        run.resetAndShuffle();
        idle(50);
        double stepFloor = -1;
        double stepSqlite = -1;
        run.import(stepFloor, stepSqlite);
        // Only the large learner's import, floor and sqlite figures are kept for the summary
        // lines.
        if (words == options.largeWords) {
            floorMs = stepFloor;
            sqliteMs = stepSqlite;
            importMs = run.results.value(QStringLiteral("import_csv")).ms;
        }
        results[words] = run.results;
        // Step names are merged in first-seen order, so a step that ran for only one size still
        // gets a line.
        for (const QString &name : std::as_const(run.order))
            if (!order.contains(name))
                order << name;
        failed = failed || run.failed;
    }

    const Results &small = results[options.smallWords];
    const Results &large = results[options.largeWords];
    out << "words_small: " << options.smallWords << Qt::endl;
    out << "words_large: " << options.largeWords << Qt::endl;
    out << "other_category_words: " << options.otherWords << Qt::endl;
    double longestStall = 0;
    double worstRatio = 0;
    double peakRss = 0;
    for (const QString &name : std::as_const(order)) {
        const Measure s = small.value(name);
        const Measure l = large.value(name);
        // The growth ratio is large over small. It is -1 when the small time is not positive, and
        // a step missing for one size shows "-".
        const double ratio = s.ms > 0 ? l.ms / s.ms : -1;
        out << name << ": " << figure(s.ms) << " ms / " << figure(l.ms) << " ms"
            << " (ratio " << twoDecimals(ratio) << "), stall " << figure(s.stallMs) << " / "
            << figure(l.stallMs) << " ms, peak RSS " << figure(s.peakMb) << " / "
            << figure(l.peakMb) << " MB" << Qt::endl;
        longestStall = std::max(longestStall, l.stallMs);
        worstRatio = std::max(worstRatio, ratio);
        // The peak RSS summary is taken only over the large learner's Manage Words steps.
        if (name.startsWith(QLatin1String("manage_")))
            peakRss = std::max(peakRss, l.peakMb);
    }
    out << "scale_longest_stall_ms: " << oneDecimal(longestStall) << Qt::endl;
    out << "scale_manage_words_open_ms: "
        << oneDecimal(large.value(QStringLiteral("manage_open")).ms) << Qt::endl;
    out << "scale_peak_rss_mb: " << oneDecimal(peakRss) << Qt::endl;
    out << "scale_import_50k_ms: " << oneDecimal(importMs) << Qt::endl;
    out << "import_floor_50k_ms: " << oneDecimal(floorMs) << Qt::endl;
    out << "sqlite_import_50k_ms: " << figure(sqliteMs) << Qt::endl;
    out << "scale_worst_growth_ratio: " << twoDecimals(worstRatio) << Qt::endl;
    // Exit code 1 when any step of either size failed or an import check failed; 2 was returned
    // earlier for folder or build problems.
    return failed ? 1 : 0;
}

} // namespace bench
