#pragma once

#include "make-demo/CategoryWords.h"
#include "make-demo/SourceData.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

struct DemoOptions
{
    QString root; // the installation root; the program folder is <root>/English
    QString dataFolder;
    QString cacheFolder;
    QStringList onlyCategories; // tags; empty = every stock category
    int parallelJobs = 2;
    // The newer program the demo's update server offers; no update server without one.
    QString updateProgram;
    QString updateVersion;
    QString updateKeyFolder;
};

// Builds the demo installation: the English program folder with its system tables, the
// installed language modules with their word tables, stock audio, feedback sounds, pause clips,
// picture archives, the help page, sizes.txt and a downloadable package of each language. The
// installation is built beside the root and moved into place when complete; an existing root is
// replaced only when an earlier build made it.
class DemoBuilder
{
public:
    // The file that marks a folder as made by this builder.
    static inline const QString Marker = QStringLiteral(".glossarion-demo");
    static inline const QString Primary = QStringLiteral("English");
    static inline const QString UserName = QStringLiteral("Learner");

    DemoBuilder(const DemoOptions &options, QTextStream &log);

    // Throws BuildError.
    void build();

    // Turns an installation this builder made in `root` into a new one, as a learner finds it on
    // the first start: not installed, no user, no machine values, no install log. Throws
    // BuildError.
    static void makeFresh(const QString &root);

private:
    QString programFolder() const;
    QString modulePath(const QString &language) const; // where a language's module is staged
    void checkRoot() const;
    void prepareStage();
    void loadWords();
    void makeAudio();
    void writeSystemTables();
    void writeModule(const QString &language, const QString &folder);
    void writePictures();
    void writeInstallFolder();
    void writePackages();
    // lists/: the sample word lists of the installed languages, to import.
    void writeSampleLists();
    void writeUpdateServer();
    void moveIntoPlace();

    DemoOptions m_options;
    QTextStream &m_log;
    SourceData m_data;
    QString m_root;
    QString m_stage;
    QList<SourceLanguage> m_languages;
    QStringList m_installed; // modules in the program folder
    QStringList m_packaged; // modules in a downloadable package
    QList<CategoryWords> m_categories;
    QString m_archivePassword;
};
