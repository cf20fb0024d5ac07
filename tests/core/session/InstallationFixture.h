#pragma once

#include "core/session/ScriptedDialogs.h"
#include "core/session/Session.h"
#include "core/session/StartUpWindows.h"

#include "support/TempDir.h"

#include <QStringList>

// The windows start-up hands over to, recording each call.
struct RecordingWindows : StartUpWindows
{
    bool soundOutput = true;
    bool leaveInstallation = false; // the first-run window is left without installing
    QStringList calls;

    bool soundOutputPresent() override { return soundOutput; }
    void detectMicrophone(Session &) override { calls << QStringLiteral("microphone"); }
    void runFirstRunInstallation(Session &s) override
    {
        calls << QStringLiteral("install");
        s.dialogAnswer = leaveInstallation;
    }
    void showLanguageManager(Session &) override { calls << QStringLiteral("languages"); }
    void focusLanguageList(Session &) override { calls << QStringLiteral("focus"); }
    void closeLanguageManager(Session &) override { calls << QStringLiteral("close languages"); }
    void showMainWindow(Session &) override { calls << QStringLiteral("main"); }
};

// A small installation in a temporary folder: <root>/<primary>/ads with adg.dbf and ada.dbf,
// master tables for a few learning languages, and HOME (Documents, settings) inside the folder.
class Installation
{
public:
    explicit Installation(const QString &primary = QStringLiteral("English"), bool installed = true,
                          int micDevice = 1);
    ~Installation();

    QString root() const { return m_dir.path(); }
    QString programFolder() const { return m_dir.path() + QLatin1Char('/') + m_primary; }
    QString documents() const { return m_dir.path() + QStringLiteral("/home/Documents"); }
    // Master tables of a learning language: food.dbf and cats.dbf in <language>/db.
    void addLanguage(const QString &folder);
    // A session with its settings stores inside the temporary folder.
    void prepare(Session &session) const;

private:
    TempDir m_dir;
    QString m_primary;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};
