/*
 * Builds a Session for window tests with every path rooted in this instance's temporary folder.
 * The constructor fixes Spanish as the learning language, derives the settings application and
 * pair section names from the primary language, creates the ads folders, and opens the settings
 * and machine stores there. setTexts and generalSetting are small helpers over that session.
 */
#include "core/ui/UiSession.h"

#include "core/settings/Register.h"
#include "core/settings/UserSettings.h"

#include <QDir>

// settingsApp is a fixed prefix followed by the primary language. pairSection is
// "Learner\<primary>-Spanish", for example "Learner\English-Spanish".
UiSession::UiSession(const QString &primary)
{
    session.primaryLanguage = primary;
    session.learningLanguage = QStringLiteral("Spanish");
    session.learningLanguageTitle = QStringLiteral("Spanish");
    session.userName = QStringLiteral("Learner");
    session.settingsApp = QStringLiteral("GlossarionML-") + primary;
    session.pairSection = QStringLiteral("Learner\\") + primary + QStringLiteral("-Spanish");
    session.programParent = dir.path();
    session.programFolder = dir.file(QStringLiteral("program"));
    session.adsFolder = dir.file(QStringLiteral("program/Spanish/ads"));
    // Both folders are created up front so that windows and tables can write into them; mkpath
    // also creates any missing parents.
    QDir().mkpath(session.programFolder + QStringLiteral("/ads"));
    QDir().mkpath(session.adsFolder);
    session.userSettings = std::make_unique<UserSettings>(dir.file(QStringLiteral("settings")));
    session.machine = std::make_unique<Register>(dir.file(QStringLiteral("machine.ini")),
                                                 dir.file(QStringLiteral("user-registry.ini")));
}

void UiSession::setTexts(std::initializer_list<QPair<int, QString>> texts)
{
    // Ids must fall in 0..600, the range the 601 slots cover; ids that are not listed stay empty
    // strings.
    QVector<QString> slot(601);
    for (const auto &[id, text] : texts)
        slot[id] = text;
    // interfaceTexts receives the filled table and a second table of the same size holding only
    // empty strings.
    session.interfaceTexts = { slot, QVector<QString>(slot.size()) };
}

// Reads from the user's general section, where the tip window stores LastTip and ShowTips.
QString UiSession::generalSetting(const QString &key) const
{
    return session.setting(session.userSection(QStringLiteral("general")), key);
}
