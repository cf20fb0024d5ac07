/*
 * Gathers facts about the running machine and packs them into a support archive. collectFacts
 * reads /proc and /sys files through readSystemFile, hands the text to parseCpuInfo and
 * parseMemInfo, and turns the results into rows with processorFacts and memoryFacts; mounted
 * volumes are filtered by fixedDisk and removableDevice. generate takes those rows and the other
 * Inputs and writes every file through one Staging object into a temporary folder inside the
 * target. It then zips that folder with the session's archive password. Staging keeps only its
 * first error, so generate goes on writing after a failure and checks once, just before zipping.
 */
#include "maintenance/Diagnostics.h"

#include "core/SystemRecord.h"
#include "core/dbf/DbfError.h"
#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "core/util/CaseBlindPath.h"
#include "core/util/ZipArchive.h"
#include "languages/InstallAddresses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTemporaryDir>

namespace Diagnostics {

namespace {

// Every text file written for the archive uses CRLF line ends.
const QString Eol = QStringLiteral("\r\n");

// The value of "key : value" lines (cpuinfo, meminfo) up to the first empty line.
QString valueOf(const QByteArray &text, const char *key)
{
    // Only the first block is read: the loop stops at the first blank line, which ends the first
    // processor's entry.
    for (const QByteArray &line : text.split('\n')) {
        if (line.trimmed().isEmpty())
            break; // the first processor ends here
        const int colon = line.indexOf(':');
        // The whole left side must equal the key after trimming, so "model" does not match the
        // line "model name : …"; a line starting with a colon is skipped.
        if (colon > 0 && line.left(colon).trimmed() == key)
            return QString::fromLatin1(line.mid(colon + 1).trimmed());
    }
    return QString();
}

// Unlike valueOf this scans every line, and it takes the first word after the colon: "MemTotal:
// 16318480 kB" gives 16318480. It returns -1 only when the key is absent, which parseMemInfo
// relies on to fall back.
qint64 kibOf(const QByteArray &text, const char *key)
{
    for (const QByteArray &line : text.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed() == key)
            return line.mid(colon + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

QByteArray readSystemFile(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file reads as empty text, so callers treat it the same as a file
    // with no values.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool removableDevice(const QString &device)
{
    // "/dev/sda1" becomes "sda1", the name used under /sys/class/block.
    const QString name = QFileInfo(device).fileName();
    // A partition has no flag of its own: its disk's flag is one folder up.
    for (const QString &flag : { QStringLiteral("/sys/class/block/%1/removable").arg(name),
                                 QStringLiteral("/sys/class/block/%1/../removable").arg(name) }) {
        // The first flag file with content decides; when neither can be read the device counts as
        // not removable.
        const QByteArray value = readSystemFile(flag).trimmed();
        if (!value.isEmpty())
            return value == "1";
    }
    return false;
}

// Two wanted types let one call cover Ethernet and Wi-Fi; a caller wanting one type passes it
// twice. An interface counts only when it is up, running and not loopback.
bool interfaceUp(QNetworkInterface::InterfaceType wanted1, QNetworkInterface::InterfaceType wanted2)
{
    for (const QNetworkInterface &net : QNetworkInterface::allInterfaces()) {
        const auto flags = net.flags();
        if ((net.type() == wanted1 || net.type() == wanted2)
            && flags.testFlag(QNetworkInterface::IsUp)
            && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

int fileCount(const QString &folder)
{
    // Counts plain and hidden files but no subfolders; a folder that cannot be listed counts 0.
    return int(QDir(folder).entryList(QDir::Files | QDir::Hidden).size());
}

QStringList subfolders(const QString &folder)
{
    // Sorted by name so the survey lists folders in a stable order.
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Writes text files into the staging folder and remembers the first failure.
class Staging
{
public:
    explicit Staging(QString folder)
        : m_folder(std::move(folder))
    { }
    QString path(const QString &name) const { return m_folder + QLatin1Char('/') + name; }
    // QSaveFile replaces the named file only on commit, so a failed write leaves no half-written
    // file.
    bool write(const QString &name, const QString &text)
    {
        QSaveFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
            return fail(QStringLiteral("Unable to write %1: %2").arg(name, file.errorString()));
        return true;
    }
    bool copy(const QString &source, const QString &name)
    {
        // QFile::copy does not overwrite an existing file, so any earlier file of that name is
        // removed first.
        QFile::remove(path(name));
        QFile file(source);
        if (!file.copy(path(name)))
            return fail(QStringLiteral("Unable to copy %1: %2").arg(source, file.errorString()));
        return true;
    }
    // Keeps only the first error, and always returns false so callers can write "return
    // fail(...)".
    bool fail(const QString &error)
    {
        if (m_error.isEmpty())
            m_error = error;
        return false;
    }
    const QString &error() const { return m_error; }

private:
    QString m_folder;
    QString m_error;
};

} // namespace

Processor parseCpuInfo(const QByteArray &text)
{
    Processor p;
    bool ok = false;
    const int family = valueOf(text, "cpu family").toInt(&ok);
    // The family is set only when it parses, so the default -1 still marks a file without one;
    // model, stepping and speed fall back to 0.
    if (ok)
        p.family = family;
    p.model = valueOf(text, "model").toInt();
    p.stepping = valueOf(text, "stepping").toInt();
    p.mhz = valueOf(text, "cpu MHz").toDouble();
    return p;
}

Memory parseMemInfo(const QByteArray &text)
{
    Memory m;
    // A missing key gives -1, clamped here to 0.
    m.totalKiB = std::max<qint64>(0, kibOf(text, "MemTotal"));
    const qint64 available = kibOf(text, "MemAvailable");
    // MemAvailable is preferred; older files without it use MemFree.
    m.availableKiB = std::max<qint64>(0, available >= 0 ? available : kibOf(text, "MemFree"));
    return m;
}

QString grouped(qint64 number)
{
    QString digits = QString::number(std::abs(number));
    // Commas are inserted from the right so earlier positions stay valid: "1234567" becomes
    // "1234,567", then "1,234,567".
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return number < 0 ? QLatin1Char('-') + digits : digits;
}

QList<Fact> processorFacts(const Processor &p, std::optional<qint64> maxFrequencyKHz)
{
    int type = 0;
    QString typeName;
    if (p.family >= 0) {
        // Family 3 or less maps to 386, 4 to 486 and anything higher to 586 "Pentium"; family -1
        // leaves type 0 with no name.
        type = p.family <= 3 ? 386 : p.family == 4 ? 486 : 586;
        typeName = type == 386 ? QStringLiteral("386")
            : type == 486      ? QStringLiteral("486")
                               : QStringLiteral("Pentium");
    }
    const int level = std::max(0, p.family);
    // Families outside 3–6 keep the type's name, so family 23 shows as "23 Pentium"; -1 is clamped
    // to level 0.
    QString levelName = typeName;
    switch (level) {
    case 3:
        levelName = QStringLiteral("Intel 80386");
        break;
    case 4:
        levelName = QStringLiteral("Intel 80486");
        break;
    case 5:
        levelName = QStringLiteral("Intel Pentium");
        break;
    case 6:
        levelName = QStringLiteral("Intel Pentium Pro, II, III or 4");
        break;
    default:
        break;
    }
    // The model goes in the high byte: model 158, stepping 10 gives 40458, which the row splits
    // back into 158 and 10.
    const int revision = p.model * 256 + p.stepping;
    // cpufreq's maximum wins when positive: 4700000 kHz becomes 4700 MHz; otherwise the "cpu MHz"
    // value is rounded.
    const qint64 mhz = maxFrequencyKHz && *maxFrequencyKHz > 0 ? qRound64(*maxFrequencyKHz / 1000.0)
                                                               : qRound64(p.mhz);
    return {
        { QStringLiteral("Processor Type"), QString::number(type) + QLatin1Char(' ') + typeName },
        { QStringLiteral("Processor Level"),
          QString::number(level) + QLatin1Char(' ') + levelName },
        { QStringLiteral("Processor Revision"),
          QStringLiteral("%1 Model  %2 Stepping %3")
              .arg(revision)
              .arg(revision / 256)
              .arg(revision % 256) },
        { QStringLiteral("CPU Speed"), QString::number(mhz) + QStringLiteral(" MHz") },
    };
}

QList<Fact> memoryFacts(const Memory &m)
{
    // Load is the share of RAM not available: a total of 16,000,000 KiB with 4,000,000 available
    // gives 75. A zero total gives 0 rather than dividing by zero.
    const qint64 load = m.totalKiB > 0
        ? qRound64(100.0 * double(m.totalKiB - m.availableKiB) / double(m.totalKiB))
        : 0;
    return {
        { QStringLiteral("Total Ram"), grouped(m.totalKiB) + QStringLiteral(" Kbyte") },
        { QStringLiteral("Ram Used"), grouped(load) + QStringLiteral(" % used") },
        { QStringLiteral("Ram Available"), grouped(m.availableKiB) + QStringLiteral(" Kbyte") },
    };
}

bool fixedDisk(const QString &device, bool readOnly, bool removable)
{
    static const QRegularExpression notDisks(QStringLiteral("^/dev/(loop|sr|ram|fd)"));
    // Non-device sources such as tmpfs fail the "/dev/" test; loop, optical, RAM and floppy
    // devices fail the pattern.
    return device.startsWith(QStringLiteral("/dev/")) && !notDisks.match(device).hasMatch()
        && !readOnly && !removable;
}

QString freeSpace(qint64 bytes)
{
    // Bytes become MiB with two decimals: 1572864 gives "1.50 MB Free".
    return QString::number(double(bytes) / 1024.0 / 1024.0, 'f', 2) + QStringLiteral(" MB Free");
}

QList<Fact> collectFacts(const Session &session, const Screen &screen)
{
    QList<Fact> facts;
    // The order of the appends is the order of the rows in the table.
    facts.append({ QStringLiteral("Operating system"),
                   QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType()
                       + QLatin1Char(' ') + QSysInfo::kernelVersion() + QLatin1Char(')') });
    facts.append({ QStringLiteral("Keyboard Language Code"), screen.keyboard.name() });
    const QLocale system = QLocale::system();
    facts.append({ QStringLiteral("Localized Country/Region"), system.nativeTerritoryName() });
    facts.append({ QStringLiteral("English Country/Region"),
                   QLocale::territoryToString(system.territory()) });

    // Each valid, ready, writable, non-removable disk adds its own "Drive <root> space" row.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString device = QString::fromLocal8Bit(volume.device());
        if (volume.isValid() && volume.isReady()
            && fixedDisk(device, volume.isReadOnly(), removableDevice(device)))
            facts.append({ QStringLiteral("Drive ") + volume.rootPath() + QStringLiteral(" space"),
                           freeSpace(volume.bytesAvailable()) });
    }
    facts.append({ QStringLiteral("Screensize"), screen.size });

    std::optional<qint64> maxFrequency;
    bool ok = false;
    // When the cpufreq file is missing or not a number, maxFrequency stays empty and the speed
    // comes from /proc/cpuinfo.
    const qint64 khz
        = readSystemFile(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"))
              .trimmed()
              .toLongLong(&ok);
    if (ok)
        maxFrequency = khz;
    facts.append(processorFacts(parseCpuInfo(readSystemFile(QStringLiteral("/proc/cpuinfo"))),
                                maxFrequency));

    facts.append({ QStringLiteral("LAN Connection"),
                   trueFalse(interfaceUp(QNetworkInterface::Ethernet, QNetworkInterface::Wifi)) });
    facts.append({ QStringLiteral("Modem Connection"),
                   trueFalse(interfaceUp(QNetworkInterface::Ppp, QNetworkInterface::Ppp)) });
    // The proxy counts as enabled whenever InstallAddresses gives a non-empty host for this
    // session.
    facts.append({ QStringLiteral("Proxy Enabled"),
                   trueFalse(!InstallAddresses::proxyHost(session).isEmpty()) });
    facts.append(memoryFacts(parseMemInfo(readSystemFile(QStringLiteral("/proc/meminfo")))));
    return facts;
}

QString shownSetting(const QString &name, const QString &value)
{
    // The pattern may match anywhere in the name, in any letter case, so "ApiKey" is hidden too;
    // an empty value is shown as it is.
    static const QRegularExpression secret(QStringLiteral("key|password|passwd|secret|token"),
                                           QRegularExpression::CaseInsensitiveOption);
    return secret.match(name).hasMatch() && !value.isEmpty() ? QStringLiteral("(removed)") : value;
}

QString audioSurvey(const QString &programParent)
{
    const QString audio = CaseBlindPath::resolve(programParent, QStringLiteral("audio"));
    QString text;
    // Each language folder gets a header, one "category=count" line per subfolder, then its path
    // and how many categories it has.
    for (const QString &language : subfolders(audio)) {
        const QString folder = audio + QLatin1Char('/') + language;
        text += Eol + QStringLiteral(" ****** ") + language + QStringLiteral(" *****") + Eol + Eol;
        const QStringList categories = subfolders(folder);
        for (const QString &category : categories)
            text += category + QLatin1Char('=')
                + QString::number(fileCount(folder + QLatin1Char('/') + category)) + Eol;
        text += QDir::toNativeSeparators(folder) + QStringLiteral(" = ")
            + QString::number(categories.size()) + Eol;
    }
    text += Eol;
    text += QStringLiteral("Misc = ")
        + QString::number(fileCount(CaseBlindPath::resolve(audio, QStringLiteral("misc")))) + Eol;
    text += QStringLiteral("Sounds = ")
        + QString::number(fileCount(CaseBlindPath::resolve(audio, QStringLiteral("sounds")))) + Eol;
    text += QStringLiteral("images = ")
        + QString::number(
                fileCount(CaseBlindPath::resolve(programParent, QStringLiteral("images"))))
        + Eol;
    return text;
}

QString targetFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When the platform gives no Documents folder, the home folder is used.
    if (documents.isEmpty())
        documents = QDir::homePath();
    return documents + QStringLiteral("/Glossarion Diagnostics");
}

Outcome generate(const Session &session, const Inputs &inputs, const QString &target)
{
    const auto failure = [](const QString &error) { return Outcome { false, error, QString() }; };
    if (!QDir().mkpath(target))
        return failure(QStringLiteral("Unable to create the folder %1").arg(target));
    // A fresh folder of this user's own, removed with everything in it whatever happens.
    QTemporaryDir stagingDir(target + QStringLiteral("/temp-XXXXXX"));
    if (!stagingDir.isValid())
        return failure(QStringLiteral("Unable to create a folder in %1").arg(target));
    Staging staging(stagingDir.path());

    QString system;
    // system.txt holds one "item = details" line per fact, in the order given.
    for (const Fact &fact : inputs.facts)
        system += fact.item + QStringLiteral(" = ") + fact.details + Eol;
    staging.write(QStringLiteral("system.txt"), system);

    QString log;
    const QString ads = session.programFile(QStringLiteral("ads"));
    const struct
    {
        const char *table;
        const char *copy;
    } tables[] { { "ada.dbf", "diag1.dat" },
                 { "adla.dbf", "diag3.dat" },
                 { "adlo.dbf", "diag4.dat" } };
    // A missing table is only logged; a copy failure stops the loop, and its error is returned
    // before zipping.
    for (const auto &[table, copy] : tables) {
        const QString source = CaseBlindPath::resolve(ads, QLatin1String(table));
        const QString name = QLatin1String(copy);
        if (!QFileInfo(source).isFile()) {
            log += name + QStringLiteral(" not found") + Eol;
            continue;
        }
        if (!staging.copy(source, name))
            break;
        // Only the copy of ada.dbf holds the archive password, so the other copies are left as
        // copied.
        if (name != QLatin1String("diag1.dat"))
            continue;
        // The application table holds the archive password: the copy goes without it, or not
        // at all.
        try {
            // The copy in the staging folder is opened and changed, never the program's own table.
            dbf::Table copied(staging.path(name), dbf::OpenMode::ReadWrite, session.databaseKey);
            // The check makes sure the password field exists before every record's value is
            // blanked.
            if (copied.fieldCount() >= SystemRecord::ArchivePassword)
                for (bool more = copied.first(); more; more = copied.skip())
                    copied.field(SystemRecord::ArchivePassword).assign(QString());
            copied.close();
        } catch (const dbf::Error &error) {
            // A copy that could not be opened or blanked is deleted, so it never reaches the
            // archive; the reason goes into DiagLog.dat.
            QFile::remove(staging.path(name));
            log += name + QStringLiteral(" left out: ") + error.detail() + Eol;
        }
    }
    // DiagLog.dat is written only when something was missing or left out.
    if (!log.isEmpty())
        staging.write(QStringLiteral("DiagLog.dat"), log);

    staging.write(QStringLiteral("files.txt"), audioSurvey(session.programParent));

    // Each machine value is read under "<primary language>\<name>" and passed through shownSetting
    // before it is written.
    const auto machine = [&](const char *name) {
        const QString value = session.machineValue(session.primaryLanguage + QLatin1Char('\\')
                                                   + QLatin1String(name));
        return shownSetting(QLatin1String(name), value);
    };
    staging.write(QStringLiteral("diag7.txt"),
                  QStringLiteral("Install path = ") + machine("path") + Eol
                      + QStringLiteral("Run = ") + machine("Run") + Eol
                      + QStringLiteral("Autoupdate = ") + machine("Updates") + Eol
                      + QStringLiteral("Last update = ") + machine("LastUpdate") + Eol);

    const QDir install(session.programFile(QStringLiteral("install")));
    // Every .log file of the install folder is copied; a failed copy is recorded through Staging's
    // error.
    for (const QString &name : install.entryList({ QStringLiteral("*.log") }, QDir::Files))
        staging.copy(install.filePath(name), name);

    staging.write(QStringLiteral("version.txt"), QStringLiteral("Version ") + inputs.version + Eol);
    // With sound output, audio.txt lists the input devices, then the sound server lines, one per
    // line.
    staging.write(QStringLiteral("audio.txt"),
                  inputs.soundOutput ? (inputs.audioInputs + inputs.soundServer).join(Eol) + Eol
                                     : QStringLiteral("No sound card found") + Eol);
    if (!inputs.userInfo.trimmed().isEmpty())
        staging.write(QStringLiteral("diag8.dat"), inputs.userInfo);
    // Any failed write or copy stops here before zipping; returning removes the staging folder and
    // its files.
    if (!staging.error().isEmpty())
        return failure(staging.error());

    // libzip writes a temporary file and renames it over an earlier archive only when complete.
    const QString archive = target + QStringLiteral("/gsDiag.zip");
    ZipArchive zip;
    // The archive holds the staging folder's files and is protected with the session's archive
    // password.
    if (!zip.create(archive, session.archivePassword) || !zip.addFolder(stagingDir.path())
        || !zip.close())
        return failure(zip.errorString());
    // Success carries the archive's full path for the caller to show.
    return { true, QString(), archive };
}

} // namespace Diagnostics
