#pragma once

#include "core/dbf/DatabaseKey.h"
#include "support/TempDir.h"

#include <QString>
#include <QStringList>

// A small demo installation built by make-demo in a temporary folder, with the audio cache and
// the learner's home folder inside it too. It holds one stock category, one whose word lists
// differ between the languages.
class DemoBuild
{
public:
    static inline const QString Category = QStringLiteral("gettingstarted");

    DemoBuild();
    ~DemoBuild();

    // Runs make-demo on `root` with extra arguments; returns its exit code and keeps its output.
    int run(const QString &root, const QStringList &extra = {});

    bool ok() const { return m_exitCode == 0; }
    const QString &output() const { return m_output; }
    QString root() const { return m_dir.path() + QStringLiteral("/demo"); }
    QString programFolder() const { return root() + QStringLiteral("/English"); }
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    QString path(const QString &relative) const { return root() + QLatin1Char('/') + relative; }
    QString scratch(const QString &name) const { return m_dir.file(name); }

    static dbf::DatabaseKey key();
    static QString dataPath(const QString &relative);

private:
    TempDir m_dir;
    int m_exitCode = -1;
    QString m_output;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};
