/*
 * Benchmarks removing a language module through the program's LanguageUninstall against rm -r.
 * Each round builds two identical installations with buildInstallation, removes one through
 * uninstall and the other with removeWithRm, alternating which goes first, and keeps the fastest
 * time of each. During those rounds XDG_DATA_HOME points below a plain file, so the module is
 * removed outright. One more installation is then uninstalled with XDG_DATA_HOME pointing at a
 * real folder and must land in its trash. The variable is restored before the results are printed.
 */
#include "UninstallBench.h"

#include "BenchSupport.h"

#include "core/LanguageList.h"
#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "languages/LanguageUninstall.h"
#include "words/CategoryLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <stdexcept>

namespace bench {

namespace {

namespace L = CategoryLayout;

constexpr int AudioFolders = 18;
constexpr int FilesPerFolder = 500;
// Rows in each category table; only the first AudioFolders categories also get an audio folder.
constexpr int WordsPerTable = 500;
const QString Language = QStringLiteral("Spanish");

// A stock recording's worth of bytes: an MPEG-1 Layer III frame header followed by filler, about
// the size of a spoken word at 32 kbit/s.
QByteArray mp3Bytes()
{
    // 6 KiB of filler, of which only the first four bytes are overwritten by the frame header.
    QByteArray bytes(6 * 1024, '\x55');
    bytes[0] = char(0xFF);
    bytes[1] = char(0xFB);
    bytes[2] = char(0x50);
    bytes[3] = char(0xC4);
    return bytes;
}

// Throws on a failed open or a short write; runUninstallBench is called through main's guarded
// wrapper, which turns this into exit code 2.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// <root>/English with adla.dbf listing Spanish as installed and the Spanish module, and
// <root>/audio/Spanish with its stock audio.
void buildInstallation(const QString &root, const dbf::DatabaseKey &key)
{
    // Root holds the program folder English and a shared audio folder; adla lists English and
    // Spanish, each with field 6 set to 1.
    const QString program = root + QStringLiteral("/English");
    QDir().mkpath(program + QStringLiteral("/ads"));
    {
        dbf::Table adla = dbf::Table::create(program + QStringLiteral("/ads/adla.dbf"),
                                             LanguageList::layout(), key);
        for (const QString &language : { QStringLiteral("English"), Language }) {
            adla.appendStart();
            adla.field(1).assign(language);
            adla.field(6).assignNumber(1);
            adla.append();
        }
    }
    const QString module = program + QLatin1Char('/') + Language;
    QDir().mkpath(module + QStringLiteral("/ads"));
    QDir().mkpath(module + QStringLiteral("/db"));
    writeFile(module + QStringLiteral("/ads/adopt.txt"), "module settings");
    const QByteArray mp3 = mp3Bytes();
    int folder = 0;
    for (const L::Category &category : L::categories()) {
        dbf::Table table = dbf::Table::create(
            module + QStringLiteral("/db/") + category.fileName(),
            category.index == L::HotList ? L::hotListTable() : L::categoryTable(), key);
        for (int n = 1; n <= WordsPerTable; ++n) {
            const SampleWord &w = SampleWords[n % int(std::size(SampleWords))];
            table.appendStart();
            table.field(L::WordNo).assignNumber(n);
            table.field(L::AudioNo).assignNumber(n);
            // Primary takes the sample's secondary text and Secondary its primary; n starts at 1,
            // so the first row uses SampleWords[1].
            table.field(L::Primary).assign(QString::fromUtf8(w.secondary));
            table.field(L::Secondary).assign(QString::fromUtf8(w.primary));
            table.field(L::Banked).assign(L::No);
            table.append();
        }
        // The counter is checked before it rises, so categories 1 to 18 get audio and later ones
        // only a table: the 19th sees 18 and skips.
        if (folder++ >= AudioFolders)
            continue;
        const QString audio
            = root + QStringLiteral("/audio/") + Language + QLatin1Char('/') + category.tag;
        QDir().mkpath(audio);
        // 500 files per folder named with the category's prefix and 1 to 500, 9,000 in all across
        // 18 folders.
        for (int n = 1; n <= FilesPerFolder; ++n)
            writeFile(audio + QStringLiteral("/%1%2.mp3").arg(category.audioFilePrefix()).arg(n),
                      mp3);
    }
}

struct Installation
{
    QString root;
    QString module() const { return root + QStringLiteral("/English/") + Language; }
    QString audio() const { return root + QStringLiteral("/audio/") + Language; }
};

// Uninstalls Spanish from `in` as the Uninstall Language window does; false when anything stayed.
bool uninstall(const Installation &in, const dbf::DatabaseKey &key)
{
    // The session carries only what the uninstall needs: the key, the program folder, its parent
    // and English as the primary language.
    Session session;
    session.databaseKey = key;
    session.programFolder = in.root + QStringLiteral("/English");
    session.programParent = in.root;
    session.primaryLanguage = QStringLiteral("English");
    const LanguageUninstall::Result result
        = LanguageUninstall(session).uninstall(QStringLiteral("English-Spanish"), false);
    // True only when the status is Removed, nothing is reported left behind and both the module
    // folder and its audio folder are gone from disk.
    return result.status == LanguageUninstall::Status::Removed && result.leftBehind.isEmpty()
        && !QFileInfo::exists(in.module()) && !QFileInfo::exists(in.audio());
}

void removeWithRm(const Installation &in)
{
    // QProcess::execute returns rm's exit code, or a negative value when rm cannot start or
    // crashes; anything but 0 throws.
    if (QProcess::execute(QStringLiteral("rm"), { QStringLiteral("-r"), in.module(), in.audio() })
        != 0)
        throw std::runtime_error("rm -r failed in " + in.root.toStdString());
}

} // namespace

int runUninstallBench(const UninstallBenchOptions &options, QTextStream &out, QTextStream &err)
{
    // Returns 2 before building anything when the work folder cannot be used.
    WorkFolder work(options.folder, err);
    if (!work.isValid())
        return 2;
    const dbf::DatabaseKey key = dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());

    // Removal outright: the desktop's trash is made impossible (its folder would be a file).
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QString blocker = work.path() + QStringLiteral("/no-trash");
    writeFile(blocker, "no trash here");
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + QStringLiteral("/share")));

    double ours = std::numeric_limits<double>::max();
    double rm = std::numeric_limits<double>::max();
    double createMs = 0;
    bool complete = true;
    // main passes at least 1 round, so ours and rm are always replaced from the largest double.
    for (int round = 0; round < options.rounds; ++round) {
        // Fresh root names per round, so a round never builds over leftovers of an earlier one.
        const Installation a { work.path() + QStringLiteral("/a%1").arg(round) };
        const Installation b { work.path() + QStringLiteral("/b%1").arg(round) };
        // Builds of both installations are summed over all rounds and reported as create_ms.
        createMs += onceMs([&] {
            buildInstallation(a.root, key);
            buildInstallation(b.root, key);
        });
        // Alternating which goes first evens out what the file system caches.
        const auto timeOurs = [&] {
            // Once any round fails, complete stays false.
            ours = std::min(ours, onceMs([&] { complete = uninstall(a, key) && complete; }));
        };
        const auto timeRm = [&] { rm = std::min(rm, onceMs([&] { removeWithRm(b); })); };
        if (round % 2) {
            timeRm();
            timeOurs();
        } else {
            timeOurs();
            timeRm();
        }
        // Removes whatever each method left, such as the English folder with adla.dbf.
        QDir(a.root).removeRecursively();
        QDir(b.root).removeRecursively();
    }

    // Into a trash on the same disk: one rename per folder.
    const QString share = work.path() + QStringLiteral("/share");
    qputenv("XDG_DATA_HOME", QFile::encodeName(share));
    const Installation t { work.path() + QStringLiteral("/t") };
    buildInstallation(t.root, key);
    bool trashed = false;
    const double trashMs = onceMs([&] { trashed = uninstall(t, key); });
    // The trash run only passes when the module folder arrived in the trash's files folder.
    trashed = trashed && QFileInfo::exists(share + QStringLiteral("/Trash/files/") + Language);
    QDir(t.root).removeRecursively();
    QDir(share).removeRecursively();
    qputenv("XDG_DATA_HOME", oldData);
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");

    out << "audio_folders: " << AudioFolders << Qt::endl;
    out << "mp3_files: " << AudioFolders * FilesPerFolder << Qt::endl;
    out << "tables: " << L::Count << Qt::endl;
    out << "rounds: " << options.rounds << Qt::endl;
    out << "create_ms: " << oneDecimal(createMs) << Qt::endl;
    out << "uninstall_ms: " << oneDecimal(ours) << Qt::endl;
    out << "rm_r_ms: " << oneDecimal(rm) << Qt::endl;
    // Ours over rm: 300 ms against 250 ms prints 1.20; the goal is printed but never changes the
    // exit code.
    out << "uninstall_ratio: " << twoDecimals(ours / rm) << " (goal <= 1.5)" << Qt::endl;
    out << "to_trash_ms: " << oneDecimal(trashMs) << Qt::endl;
    if (!complete || !trashed) {
        err << "the uninstall left files behind" << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace bench
