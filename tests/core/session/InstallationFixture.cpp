/*
 * Builds a small installation inside a temporary folder for start-up tests. The constructor points
 * HOME and XDG_CONFIG_HOME into that folder before it writes anything, then creates
 * <root>/<primary>/ads with adg.dbf (600 text rows) and ada.dbf (one system record). Both tables
 * are encrypted with the default database key. addLanguage() adds read-only master tables for a
 * learning language, and prepare() opens a Session's settings stores inside the same folder. The
 * destructor puts the two environment variables back to the values saved here.
 */
#include "core/session/InstallationFixture.h"

#include "core/SystemRecord.h"
#include "core/dbf/Table.h"
#include "core/settings/Register.h"
#include "core/settings/UserSettings.h"

#include <QDir>

Installation::Installation(const QString &primary, bool installed, int micDevice)
    : m_primary(primary)
    , m_oldHome(qgetenv("HOME"))
    , m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/home/.config")));
    // documents() lies under the new HOME, so this creates home/Documents inside the temporary
    // folder.
    QDir().mkpath(documents());
    const QString ads = programFolder() + QStringLiteral("/ads");
    QDir().mkpath(ads);
    const dbf::DatabaseKey key = dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());
    {
        // The inner block ends adg's Table object before ada.dbf is created.
        dbf::Table adg = dbf::Table::create(ads + QStringLiteral("/adg.dbf"),
                                            { { "ID", 'I', 4 }, { "TEXT", 'W', 500 } }, key);
        for (int id = 1; id <= 600; ++id) {
            adg.appendStart();
            adg.field(1).assignNumber(id);
            // Row N holds " text N ", with the surrounding spaces kept, for ids 1 to 600.
            adg.field(2).assign(QStringLiteral(" text %1 ").arg(id));
            adg.append();
        }
    }
    dbf::Table ada
        = dbf::Table::create(ads + QStringLiteral("/ada.dbf"), SystemRecord::layout(), key);
    ada.appendStart();
    ada.field(SystemRecord::PrimaryLanguage).assign(primary);
    ada.field(SystemRecord::UserName).assign(QStringLiteral("Learner"));
    // Installed is stored as the number 1 or 0, not as a flag.
    ada.field(SystemRecord::Installed).assignNumber(installed ? 1 : 0);
    ada.field(SystemRecord::MicDevice).assignNumber(micDevice);
    ada.field(SystemRecord::ArchivePassword).assign(QStringLiteral("pw"));
    ada.append();
}

Installation::~Installation()
{
    qputenv("HOME", m_oldHome);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
}

void Installation::addLanguage(const QString &folder)
{
    const QString db = programFolder() + QLatin1Char('/') + folder + QStringLiteral("/db");
    QDir().mkpath(db);
    QDir().mkpath(programFolder() + QLatin1Char('/') + folder + QStringLiteral("/ads"));
    const dbf::DatabaseKey key = dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());
    // Each table gets one record reading "<folder> food.dbf" or "<folder> cats.dbf", so a test can
    // tell which language and table a copy came from.
    for (const char *name : { "food.dbf", "cats.dbf" }) {
        dbf::Table t = dbf::Table::create(db + QLatin1Char('/') + QLatin1String(name),
                                          { { "WORD", 'W', 60 } }, key);
        t.appendStart();
        t.field(1).assign(folder + QLatin1Char(' ') + QLatin1String(name));
        t.append();
    }
    // Installed masters are read-only; the learner's copies must still be writable.
    for (const QFileInfo &f : QDir(db).entryInfoList(QDir::Files))
        QFile::setPermissions(f.absoluteFilePath(), QFile::ReadOwner | QFile::ReadGroup);
}

void Installation::prepare(Session &session) const
{
    // This is the path that XDG_CONFIG_HOME was set to in the constructor, plus the program's
    // folder.
    const QString config = m_dir.path() + QStringLiteral("/home/.config/Glossarion");
    session.userSettings = std::make_unique<UserSettings>(config);
    session.machine = std::make_unique<Register>(root() + QStringLiteral("/machine.ini"),
                                                 config + QStringLiteral("/user-registry.ini"));
}
