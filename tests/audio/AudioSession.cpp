/*
 * Builds a test session with a fixed user and language pair. All folders lie below the TempDir,
 * and the settings and machine register are kept as files there, so tests write nowhere else.
 */
#include "audio/AudioSession.h"

#include "core/settings/Register.h"
#include "core/settings/UserSettings.h"
#include "support/TestFiles.h"

#include <QDir>

AudioSession::AudioSession()
{
    session.primaryLanguage = QStringLiteral("English");
    session.learningLanguage = QStringLiteral("Spanish");
    session.userName = QStringLiteral("Learner");
    session.settingsApp = QStringLiteral("GlossarionML-English");
    session.pairSection = QStringLiteral("Learner\\English-Spanish");
    session.programParent = dir.path();
    session.programFolder = dir.file(QStringLiteral("program"));
    session.userDataFolder = dir.file(QStringLiteral("userdata/English-Spanish"));
    // program/ads is created up front because tests create ada.dbf in it.
    QDir().mkpath(session.programFolder + QStringLiteral("/ads"));
    session.userSettings = std::make_unique<UserSettings>(dir.file(QStringLiteral("settings")));
    session.machine = std::make_unique<Register>(dir.file(QStringLiteral("machine.ini")),
                                                 dir.file(QStringLiteral("user-registry.ini")));
}

// The path is relative to the TempDir root, which is programParent, not programFolder.
QString AudioSession::installFile(const QString &relative, const QByteArray &bytes) const
{
    const QString path = dir.file(relative);
    TestFiles::write(path, bytes);
    return path;
}
