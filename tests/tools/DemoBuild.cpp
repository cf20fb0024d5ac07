/*
 * Builds a demo installation with the make-demo tool in a temporary folder, pointing HOME and
 * XDG_CONFIG_HOME into that folder for the object's lifetime. run can be called again on other
 * roots, and every run shares the same audio cache.
 */
#include "tools/DemoBuild.h"

#include <QDir>
#include <QProcess>

DemoBuild::DemoBuild()
    : m_oldHome(qgetenv("HOME"))
    , m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
{
    // These are set before make-demo runs so that the child process inherits them; the destructor
    // restores the saved values.
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home() + QStringLiteral("/.config")));
    QDir().mkpath(home() + QStringLiteral("/Documents"));
    m_exitCode = run(root(), { QStringLiteral("--only"), Category });
}

DemoBuild::~DemoBuild()
{
    qputenv("HOME", m_oldHome);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
}

int DemoBuild::run(const QString &root, const QStringList &extra)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(MAKE_DEMO_PATH),
                  QStringList { QStringLiteral("--cache"), m_dir.file(QStringLiteral("cache")),
                                QStringLiteral("--jobs"), QStringLiteral("2") }
                      + extra + QStringList { root });
    process.waitForFinished(240000);
    m_output = QString::fromLocal8Bit(process.readAll());
    // A crashed process gives -1 instead of its exit code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

dbf::DatabaseKey DemoBuild::key()
{
    return dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());
}

QString DemoBuild::dataPath(const QString &relative)
{
    return QStringLiteral(GLOSSARION_DATA_DIR) + QLatin1Char('/') + relative;
}
