/*
 * Times how long the program takes to start, measured against small reference windows, and how
 * long a second start takes to hand over to a copy that is already running. It finds an
 * installation under the root or writes a small one there, reads its languages and user, copies
 * the built program in when needed, and prepares a temporary home with settings, a data folder and
 * a timekeeping table. Every start is a child process with the offscreen platform and a marker
 * variable, and its times come from marker lines on its standard output. Contenders start in
 * turns, a warm-up round is discarded, and best and median times are printed with ratios against
 * the bare window; a RunningCopy then serves the timed second starts.
 */
#include "StartupBench.h"

#include "BenchSupport.h"

#include "core/LanguageList.h"
#include "core/SystemRecord.h"
#include "core/dbf/Table.h"
#include "core/settings/Register.h"
#include "core/settings/UserSettings.h"
#include "core/util/CaseBlindPath.h"
#include "core/util/InstallationLayers.h"
#include "study/timekeeping/TimeKeeping.h"
#include "words/CategoryLayout.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace bench {

namespace {

namespace L = CategoryLayout;

// timeStart searches the whole output gathered so far for these byte strings. The main mark sets
// mainMs, and the shown mark sets shownMs and ends the wait.
const QByteArray MainMark = "glossarion: main reached";
const QByteArray ShownMark = "glossarion: main window shown";
const QByteArray HandedOverMark = "glossarion: handed over";
// As many words as the demo installation's categories hold.
constexpr int WordsPerCategory = 30;

// Filled by readInstallation. The key is the default one unless machine.ini holds a DatabaseKey.
struct Installation
{
    QString programFolder;
    // The installation cannot be written (a package's): the learner's layer holds their record.
    bool readOnly = false;
    QString primary;
    QString userName;
    QString language;
    dbf::DatabaseKey key = dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());
};

// A program folder is recognised by its ads/ada.dbf. The English folder is tried first, then every
// subfolder in name order; the result is empty when none matches.
QString findProgramFolder(const QString &root)
{
    const QDir dir(root);
    if (QFileInfo::exists(dir.filePath(QStringLiteral("English/ads/ada.dbf"))))
        return dir.filePath(QStringLiteral("English"));
    for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo::exists(sub.absoluteFilePath() + QStringLiteral("/ads/ada.dbf")))
            return sub.absoluteFilePath();
    return {};
}

// A small English installation with Spanish installed: the system tables and the 18 master
// category tables, the stock ones of WordsPerCategory words.
void prepareInstallation(const QString &root, const dbf::DatabaseKey &key)
{
    const QString program = root + QStringLiteral("/English");
    const QString ads = program + QStringLiteral("/ads");
    const QString db = program + QStringLiteral("/Spanish/db");
    QDir().mkpath(ads);
    QDir().mkpath(db);
    QDir().mkpath(program + QStringLiteral("/Spanish/ads"));
    {
        dbf::Table adg = dbf::Table::create(ads + QStringLiteral("/adg.dbf"),
                                            { { "ID", 'I', 4 }, { "TEXT", 'W', 1000 } }, key);
        // The text table gets 600 rows, "Text 1" to "Text 600".
        for (int id = 1; id <= 600; ++id) {
            adg.appendStart();
            adg.field(1).assignNumber(id);
            adg.field(2).assign(QStringLiteral("Text %1").arg(id));
            adg.append();
        }
    }
    {
        // A single system record: English primary, the user Learner, marked installed.
        dbf::Table ada
            = dbf::Table::create(ads + QStringLiteral("/ada.dbf"), SystemRecord::layout(), key);
        ada.appendStart();
        ada.field(SystemRecord::PrimaryLanguage).assign(QStringLiteral("English"));
        ada.field(SystemRecord::UserName).assign(QStringLiteral("Learner"));
        ada.field(SystemRecord::Installed).assignNumber(1);
        ada.field(SystemRecord::UserNameCopy).assign(QStringLiteral("Learner"));
        ada.field(SystemRecord::MicDevice).assignNumber(1);
        ada.field(SystemRecord::ArchivePassword).assign(QStringLiteral("bench"));
        ada.append();
    }
    {
        dbf::Table adla
            = dbf::Table::create(ads + QStringLiteral("/adla.dbf"), LanguageList::layout(), key);
        for (const char *language : { "Spanish", "French", "German" }) {
            // Of the three languages only Spanish gets 1 in fields 2, 6 and 7; French and German
            // get 0, so readInstallation picks Spanish.
            const bool installed = qstrcmp(language, "Spanish") == 0;
            adla.appendStart();
            adla.field(1).assign(QLatin1String(language));
            adla.field(2).assignNumber(installed);
            adla.field(6).assignNumber(installed);
            adla.field(7).assignNumber(installed);
            adla.append();
        }
    }
    constexpr int samples = int(std::size(SampleWords));
    for (const L::Category &category : L::categories()) {
        const bool hotList = category.index == L::HotList;
        dbf::Table table
            = dbf::Table::create(db + QLatin1Char('/') + category.fileName(),
                                 hotList ? L::hotListTable() : L::categoryTable(), key);
        // The stock categories come with words; the learner's own lists and the hot list start
        // empty.
        const int words = category.isStock() ? WordsPerCategory : 0;
        for (int n = 1; n <= words; ++n) {
            // (n - 1) % samples cycles through the sample words, so there can be more words than
            // samples.
            const SampleWord &word = SampleWords[(n - 1) % samples];
            table.appendStart();
            table.field(L::WordNo).assignNumber(n);
            table.field(L::AudioNo).assignNumber(n);
            table.field(L::Primary).assign(QString::fromUtf8(word.secondary));
            table.field(L::Secondary).assign(QString::fromUtf8(word.primary));
            table.field(L::Example).assign(QString::fromUtf8(word.example));
            // Every fourth word is banked: n = 4, 8, …, 28 gives 7 of the 30.
            table.field(L::Banked).assign(n % 4 == 0 ? L::Yes : L::No);
            table.append();
        }
    }
    // readInstallation opens the same machine.ini. Because no DatabaseKey is written here, the
    // default key stays in use.
    Register machine(root + QStringLiteral("/machine.ini"),
                     root + QStringLiteral("/user-registry.ini"));
    // The update settings are written with today's date as the last update.
    const QString key_ = QStringLiteral("HKLM\\Software\\GlossarionML Full\\English\\");
    machine.writeText(key_ + QStringLiteral("Updates"), QStringLiteral("1"));
    machine.writeText(key_ + QStringLiteral("UpdateInterval"), QStringLiteral("7"));
    machine.writeText(key_ + QStringLiteral("LastUpdate"),
                      QDate::currentDate().toString(Qt::ISODate));
}

// The key comes from machine.ini when it holds one. The learning language is the first installed
// entry whose folder name differs from the primary language, compared without case, and it stays
// empty when there is none. runStartupBench stops on an empty language.
Installation readInstallation(const QString &programFolder, const QString &root)
{
    Installation inst;
    inst.programFolder = programFolder;
    Register machine(root + QStringLiteral("/machine.ini"), QString());
    const QString keyText
        = machine.read(QStringLiteral("HKLM\\Software\\GlossarionML Full\\DatabaseKey"));
    if (!keyText.isEmpty())
        inst.key = dbf::DatabaseKey::fromText(keyText);
    // CaseBlindPath resolves the table path without regard to letter case.
    const SystemRecord record(CaseBlindPath::resolve(programFolder, QStringLiteral("ads/ada.dbf")),
                              inst.key);
    inst.primary = record.readText(SystemRecord::PrimaryLanguage);
    inst.userName = record.readText(SystemRecord::UserName);
    // readOnly decides whether prepareUser gives the learner their own copy of the system record.
    inst.readOnly = InstallationLayers::forRoot(root).readOnly();
    // A fresh installation (a package's) has no user yet: the prepared learner gets a name.
    if (inst.userName.isEmpty())
        inst.userName = QStringLiteral("Learner");
    for (const LanguageEntry &entry : LanguageList::read(
             CaseBlindPath::resolve(programFolder, QStringLiteral("ads/adla.dbf")), inst.key))
        if (entry.installed && entry.folderName.compare(inst.primary, Qt::CaseInsensitive) != 0) {
            inst.language = entry.folderName;
            break;
        }
    return inst;
}

// The learner as the program finds them after earlier starts: the default language loads at
// once, the data folder and the timekeeping table exist, no tips and no sound card warning.
bool prepareUser(const Installation &inst, const QString &home, QTextStream &err)
{
    const QString config = home + QStringLiteral("/.config/Glossarion");
    UserSettings settings(config);
    // QFile::copy does not overwrite an existing file. The fresh temporary home ensures neither
    // this copy nor the data copies below meet an existing file.
    if (inst.readOnly) {
        // What the first-run installation leaves in the learner's layer of a read-only
        // installation: their copy of the system record, installed and with their name.
        const QString record = home + QStringLiteral("/.local/share/glossarion/")
            + QFileInfo(inst.programFolder).fileName() + QStringLiteral("/ads/ada.dbf");
        QDir().mkpath(QFileInfo(record).absolutePath());
        if (!QFile::copy(CaseBlindPath::resolve(inst.programFolder, QStringLiteral("ads/ada.dbf")),
                         record)) {
            err << "cannot copy the system record to " << record << Qt::endl;
            return false;
        }
        // Owner write permission is added so that the writes below can open the copied record.
        QFile::setPermissions(record, QFile::permissions(record) | QFile::WriteOwner);
        const SystemRecord own(record, inst.key);
        own.writeText(SystemRecord::UserName, inst.userName);
        own.writeText(SystemRecord::UserNameCopy, inst.userName);
        own.writeNumber(SystemRecord::Installed, 1);
        own.writeNumber(SystemRecord::MicDevice, 1);
    }
    const QString app = QStringLiteral("GlossarionML-") + inst.primary;
    const QString user = inst.userName;
    // For example, Learner\English-Spanish: the section that holds the timekeeping settings of
    // this language pair.
    const QString pair = user + QLatin1Char('\\') + inst.primary + QLatin1Char('-') + inst.language;
    settings.save(app, user + QStringLiteral("\\General\\language"),
                  QStringLiteral("DefaultLanguage"), inst.language);
    settings.save(app, user + QStringLiteral("\\General\\language"),
                  QStringLiteral("UseDefaultLanguage"), QStringLiteral("1"));
    settings.save(app, user + QStringLiteral("\\General"), QStringLiteral("ShowTips"),
                  QStringLiteral("0"));
    settings.save(app, user + QStringLiteral("\\General"), QStringLiteral("NoSoundCard"),
                  QStringLiteral("1"));
    settings.save(app, pair, QStringLiteral("TkEnabled"), QStringLiteral("1"));
    settings.save(app, pair, QStringLiteral("TkPracticeTime"), QStringLiteral("30"));

    const QString data = home + QStringLiteral("/Documents/Glossarion Data/") + user
        + QLatin1Char('/') + inst.language;
    const QString master
        = CaseBlindPath::resolve(inst.programFolder, inst.language + QStringLiteral("/db"));
    QDir().mkpath(data);
    // Every file of the language's master db folder is copied into the learner's data folder and
    // made writable.
    for (const QFileInfo &file : QDir(master).entryInfoList(QDir::Files)) {
        const QString copy = data + QLatin1Char('/') + file.fileName();
        if (!QFile::copy(file.absoluteFilePath(), copy)) {
            err << "cannot copy " << file.absoluteFilePath() << " to " << data << Qt::endl;
            return false;
        }
        QFile::setPermissions(copy, QFile::permissions(copy) | QFile::WriteOwner);
    }
    // An empty timekeeping table, so the program finds one as it would after an earlier start.
    dbf::Table::create(data + QStringLiteral("/tk.dbf"), TimeKeeping::tableFields(), inst.key);
    return true;
}

// The program in the program folder: copied there when missing or older than the build's.
bool installProgram(const QString &programFolder, QString &installed, QTextStream &err)
{
    // GLOSSARION_PROGRAM is the path of the built program, fixed at compile time.
    const QFileInfo built(QStringLiteral(GLOSSARION_PROGRAM));
    installed = programFolder + QStringLiteral("/glossarion");
    // A read-only installation (an unpacked package) is timed with its own program.
    if (!InstallationLayers::writable(programFolder)) {
        if (QFileInfo(installed).isExecutable())
            return true;
        err << "no program in the read-only installation " << programFolder << Qt::endl;
        return false;
    }
    const QFileInfo present(installed);
    // A copy of the same size and no older than the build is taken as current and kept.
    if (present.exists() && present.size() == built.size()
        && present.lastModified() >= built.lastModified())
        return true;
    // The old copy is removed first because QFile::copy will not replace an existing file.
    QFile::remove(installed);
    if (!QFile::copy(built.absoluteFilePath(), installed)) {
        err << "cannot copy " << built.absoluteFilePath() << " to " << installed << Qt::endl;
        return false;
    }
    return true;
}

struct StartTimes
{
    double mainMs = -1; // until main() runs: the libraries are loaded
    double shownMs = -1; // until the window is shown; negative when it ends or stalls without one
};

// Milliseconds from the start of `program` until it reaches main() and until it reports its
// window.
StartTimes timeStart(const QString &program, const QStringList &arguments,
                     const QProcessEnvironment &environment, QString &failure)
{
    // Works within one 30-second budget. Each waitForReadyRead gets the time that remains, and
    // output accumulates across reads so that a mark split over two reads is still found.
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray output;
    StartTimes times;
    while (timer.elapsed() < 30000) {
        if (!process.waitForReadyRead(30000 - int(timer.elapsed())))
            break;
        output += process.readAllStandardOutput();
        const double now = double(timer.nsecsElapsed()) / 1e6;
        // mainMs keeps the first time its mark was seen. The loop ends as soon as the shown mark
        // appears, when the budget runs out, or when no more output arrives.
        if (times.mainMs < 0 && output.contains(MainMark))
            times.mainMs = now;
        if (output.contains(ShownMark)) {
            times.shownMs = now;
            break;
        }
    }
    // The child gets 10 s to end on its own and is then killed, so the next start never overlaps
    // it.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    // failure is set only when no window was reported, and the caller reads it only in that case.
    // It carries the exit code, standard output and standard error.
    if (times.shownMs < 0)
        failure = QStringLiteral("%1 did not show its window (exit code %2)\n%3")
                      .arg(program)
                      .arg(process.exitCode())
                      .arg(QString::fromLocal8Bit(output + process.readAllStandardError()));
    return times;
}

// Milliseconds from a second start of `program` until it ends, having handed over to the running
// copy (which answered); negative on failure.
double timeHandover(const QString &program, const QProcessEnvironment &environment,
                    QString &failure)
{
    // A single 30-second wait. The start counts only when it ends normally with code 0 and has
    // printed the handed-over mark, and the time includes the process's exit.
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    const bool ended = process.waitForFinished(30000);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const QByteArray output = process.readAllStandardOutput();
    if (ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
        && output.contains(HandedOverMark))
        return ms;
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    failure = QStringLiteral("the second start of %1 did not hand over (exit code %2)\n%3")
                  .arg(program)
                  .arg(process.exitCode())
                  .arg(QString::fromLocal8Bit(output + process.readAllStandardError()));
    return -1;
}

// A copy of the program that keeps running (its main window shown) until it is stopped.
class RunningCopy
{
public:
    // The marker variable is removed so this copy prints no startup marks. Its output goes to the
    // null device, while its errors pass through to this process.
    RunningCopy(const QString &program, QProcessEnvironment environment, const QString &runtime)
        : m_runtime(runtime)
    {
        environment.remove(QStringLiteral("GLOSSARION_STARTUP_MARK"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(program, {});
    }
    ~RunningCopy()
    {
        // Asks the copy to end, gives it 5 s, then kills it and waits.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // Waits until it listens for later starts (its socket is in the runtime folder).
    bool waitUntilListening()
    {
        QElapsedTimer timer;
        timer.start();
        const QDir runtime(m_runtime);
        // GLOSSARION_APP_ID is fixed at compile time. The copy counts as listening once any entry
        // named after it followed by "-" appears in the runtime folder; the System filter is
        // needed to list non-regular entries such as sockets.
        const QStringList pattern = { QStringLiteral(GLOSSARION_APP_ID "-*") };
        while (timer.elapsed() < 30000 && m_process.state() != QProcess::NotRunning) {
            if (!runtime.entryList(pattern, QDir::System).isEmpty())
                return true;
            // Waiting for the process to finish doubles as a 20 ms pause between polls, and it
            // lets the loop stop early when the copy has ended.
            m_process.waitForFinished(20);
        }
        return false;
    }

private:
    QString m_runtime;
    QProcess m_process;
};

// Unlike the median in the speech benchmark, this one takes the upper middle value without
// averaging: for 4 values it returns the third smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int runStartupBench(const StartupBenchOptions &options, QTextStream &out, QTextStream &err)
{
    // The root is made absolute and created when missing. An installation is written only when no
    // program folder is found.
    const QString root = QFileInfo(options.root).absoluteFilePath();
    if (!QFileInfo::exists(root))
        QDir().mkpath(root);
    QString programFolder = findProgramFolder(root);
    if (programFolder.isEmpty()) {
        err << "preparing a small installation in " << root << Qt::endl;
        prepareInstallation(root, dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText()));
        programFolder = findProgramFolder(root);
    }
    const Installation inst = readInstallation(programFolder, root);
    if (inst.language.isEmpty()) {
        err << "no learning language is installed in " << programFolder << Qt::endl;
        return 1;
    }
    QString program;
    if (!installProgram(programFolder, program, err))
        return 1;

    // The temporary home and everything prepared in it are removed when the function returns.
    QTemporaryDir home;
    if (!home.isValid() || !prepareUser(inst, home.path(), err))
        return 1;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME and the XDG folders point the child processes at the prepared home instead of the real
    // one.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       home.path() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("GLOSSARION_STARTUP_MARK"), QStringLiteral("1"));
    // The running copy's socket lives in the runtime folder: one of the run's own.
    QTemporaryDir runtime;
    // The XDG base directory rules expect a runtime folder that only its owner can read, write and
    // enter.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

    out << "installation: " << programFolder << " (" << inst.primary << '-' << inst.language
        << ", user " << inst.userName << ")" << Qt::endl;

    struct Contender
    {
        const char *name;
        QString program;
        QStringList arguments;
        std::vector<StartTimes> times;
    };
    const QString bare = QStringLiteral(GLOSSARION_BARE_WINDOW);
    const QString withLibraries = QStringLiteral(GLOSSARION_LIBS_WINDOW);
    const QStringList text = { QStringLiteral("--text") };
    // The order matters: the best times are later read by position, from best[0] for the bare
    // window to best[4] for the program.
    std::vector<Contender> contenders = {
        { "bare_window", bare, {}, {} },
        { "bare_window_unpainted", bare, { QStringLiteral("--unpainted") }, {} },
        { "text_window", bare, text, {} },
        { "text_window_with_libraries", withLibraries, text, {} },
        { "glossarion", program, {}, {} },
    };

    // One start of each to warm the file cache, then the timed starts, taken in turns.
    QString failure;
    // Round 0 only warms the file cache. Rounds 1 to options.rounds are kept, so each contender
    // collects options.rounds samples.
    for (int round = 0; round <= options.rounds; ++round) {
        for (Contender &contender : contenders) {
            const StartTimes t
                = timeStart(contender.program, contender.arguments, environment, failure);
            if (t.shownMs < 0) {
                err << failure << Qt::endl;
                return 1;
            }
            if (round > 0)
                contender.times.push_back(t);
        }
    }
    // Pulls one field out of every sample through a pointer to member, giving either the shown
    // times or the main() times.
    auto column = [](const std::vector<StartTimes> &times, double StartTimes::*member) {
        std::vector<double> values;
        for (const StartTimes &t : times)
            values.push_back(t.*member);
        return values;
    };
    std::vector<double> best;
    for (const Contender &contender : contenders) {
        const std::vector<double> shown = column(contender.times, &StartTimes::shownMs);
        const std::vector<double> main = column(contender.times, &StartTimes::mainMs);
        // The best time is the smallest shown time, and it is the one the ratios use.
        best.push_back(*std::min_element(shown.begin(), shown.end()));
        out << contender.name << "_ms: " << oneDecimal(best.back()) << " (median "
            << oneDecimal(median(shown)) << "; main() reached after " << oneDecimal(median(main))
            << ")" << Qt::endl;
    }
    const double bareBest = best[0];
    const double unpaintedBest = best[1];
    const double textBest = best[2];
    const double librariesBest = best[3];
    const double programBest = best[4];
    // What the references cost over the bare window: drawing one line of text, and that plus
    // loading the program's libraries, the least any start of the program can take.
    out << "text_window_ratio: " << twoDecimals(textBest / bareBest) << Qt::endl;
    out << "text_window_with_libraries_ratio: " << twoDecimals(librariesBest / bareBest)
        << Qt::endl;
    out << "startup_ratio_against_unpainted_bare_window: "
        << twoDecimals(programBest / unpaintedBest) << Qt::endl;
    out << "startup_ratio_against_text_window: " << twoDecimals(programBest / textBest) << Qt::endl;
    out << "startup_ratio_against_text_window_with_libraries: "
        << twoDecimals(programBest / librariesBest) << Qt::endl;
    out << "startup_ratio: " << twoDecimals(programBest / bareBest) << Qt::endl;

    // A second start while the program runs: it hands over to the running copy and ends.
    std::vector<double> handovers;
    {
        // The running copy lives in this block, so its destructor stops it before the handover
        // results are printed.
        RunningCopy running(program, environment, runtime.path());
        if (!running.waitUntilListening()) {
            err << "the running copy of " << program << " did not start listening" << Qt::endl;
            return 1;
        }
        // The same pattern as above: the first second start is a warm-up, and the later ones are
        // kept.
        for (int round = 0; round <= options.rounds; ++round) {
            const double ms = timeHandover(program, environment, failure);
            if (ms < 0) {
                err << failure << Qt::endl;
                return 1;
            }
            if (round > 0)
                handovers.push_back(ms);
        }
    }
    const double handoverBest = *std::min_element(handovers.begin(), handovers.end());
    out << "handover_ms: " << oneDecimal(handoverBest) << " (median "
        << oneDecimal(median(handovers)) << ")" << Qt::endl;
    // The best handover is set against the bare window's best start.
    out << "handover_ratio: " << twoDecimals(handoverBest / bareBest) << Qt::endl;
    return 0;
}

} // namespace bench
