#pragma once

#include <QString>
#include <QStringList>

#include <functional>

struct Session;

// Takes an installed learning language out of the installation: its record in adla.dbf and its
// machine value say "not installed" before anything is deleted, so installing it again mends a
// removal that stopped half-way. Then the module folder <programFolder>/<L> and the stock audio
// <programParent>/audio/<L> are removed (the program's own files do not belong in the learner's
// trash; a folder that is a symbolic link loses the link, never what it points to), and, when
// asked, the learner's data <data root>/<L> goes to the trash; the learner's data is never
// removed outright. The kept package in install/Full stays, so the language can be installed again
// without a download.
class LanguageUninstall
{
public:
    enum class Status {
        Removed, // marked not installed; `leftBehind` names what could not be deleted
        NoLanguage, // the pair names no language, or names the primary language
        NotInstalled, // adla.dbf does not list the language as installed
        ListMissing, // adla.dbf cannot be read: nothing was changed
    };
    struct Result
    {
        Status status = Status::NoLanguage;
        QString language; // folder form
        QStringList leftBehind; // folders that are still (partly) there
    };

    explicit LanguageUninstall(Session &session);

    // The folder form of the language of a pair as the language manager lists it:
    // "English-Spanish" → "Spanish", "Chinese (Simplified)-English" → "Chineses",
    // "English-Portuguese (Brazilian)" → "Portugueseb"; "" for a text without a language.
    static QString languageOfPair(const QString &pair);

    // How far the deletion got: at the start, after each folder the trash took, and after each
    // entry of a folder removed outright.
    std::function<void(int done, int total)> onProgress;

    // Uninstalls the language of `pair`; with `deleteData` the learner's data of the language
    // goes to the trash as well. A language in use by the session is unloaded: learningLanguage
    // and userDataFolder are cleared, so that nothing writes into removed folders.
    Result uninstall(const QString &pair, bool deleteData);

    // The folders `uninstall` deletes for a language, each strictly below its root; a folder whose
    // root is unknown is left out.
    QStringList folders(const QString &language, bool deleteData) const;

private:
    QString adlaPath() const;
    QString dataFolder(const QString &language) const;

    Session &m_session;
};
