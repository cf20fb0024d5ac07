#pragma once

#include "core/dbf/DatabaseKey.h"
#include "core/util/InstallationLayers.h"

#include <QString>
#include <QVector>

#include <memory>

class Register;
class UserSettings;

// The one record of the run, shared by every window: the current languages, the user, the
// settings addresses, the folders, the current category and test type, the script flags and the
// small hand-over fields between windows. Windows read and write its fields directly.
struct Session
{
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // ---- languages and user
    QString primaryLanguage;
    QString learningLanguage; // folder form in Proper case: "Spanish", "Chineses"
    QString learningLanguageTitle; // display form: "Chinese (Simplified)"
    QString userName;

    // ---- settings addresses
    QString settingsApp; // "GlossarionML-" + primaryLanguage
    QString pairSection; // userName\primaryLanguage-learningLanguage
    QString machineKey = QStringLiteral("HKLM\\Software\\GlossarionML Full");
    QString mainTitle; // "Glossarion Multilanguage - " + primaryLanguage
    QString osFamily = QStringLiteral("nt");
    bool ntClassOS = true;

    // ---- folders and files
    QString programFolder;
    QString programParent;
    QString adsFolder;
    QString languageAdsFolder;
    QString userDataFolder;
    QString tkTablePath;
    QString catsTablePath;
    QString helpFile; // programParent/help<N>.chm
    // The installation's layers: the system installation at programParent and, when it is
    // read-only, the learner's layer over it. Unset (no system root) means programParent alone.
    InstallationLayers layers;

    // ---- interface texts: slot 0 holds the texts of the primary language by id
    QVector<QVector<QString>> interfaceTexts = QVector<QVector<QString>>(2);
    int interfaceSlot = 0;

    // ---- current category and test
    QString testType;
    QString currentCategory;
    QString currentCategoryTitle;
    int currentCategoryIndex = 0;
    QString windowCategory;
    QString categoryTablePath;
    bool primaryFirst = true;
    QString categoryAudioKey;
    bool phraseCategory = false;

    // ---- script flags
    bool chineseLearning = false;
    bool arabicLearning = false;
    bool accentedLearning = false;
    bool nonLatinScript = false;
    bool specialFont = false;
    QString specialFontMenuName;
    QString chineseFontName;

    // ---- state of the run
    QString soundsEnabled = QStringLiteral("0");
    bool timeKeepingOn = false;
    // The last problem with the timekeeping records told to the learner in this run; cleared when
    // the records work again, so that each problem is told once.
    QString timeKeepingWarning;
    bool menuRefreshNeeded = false;
    bool userDataReset = false;
    QString openedFrom;
    QString pendingAction;
    bool dialogAnswer = false;
    bool messageOkOnly = false;
    QString warningKind;
    bool programInstalled = false;
    bool firstRun = false;
    bool autoLoadedLanguage = false;
    int micDevice = 0;
    QString archivePassword;
    qint16 studySeconds = 0;
    bool clockStopped = false;
    bool activityNoted = false;
    bool updateStarted = false;

    // ---- services of the run
    // The key of every encrypted table: the installation's key setting, the program's own text by
    // default.
    dbf::DatabaseKey databaseKey = dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());
    std::unique_ptr<UserSettings> userSettings;
    std::unique_ptr<Register> machine;

    // Text of the interface text table; "" for an id beyond the table.
    QString text(int id) const;
    bool englishInterface() const;
    // The English literal in an English installation, text `id` in any other.
    QString textOr(int id, const QString &english) const;

    // Per-user settings of this installation (application settingsApp).
    QString setting(const QString &section, const QString &key,
                    const QString &defaultValue = QString()) const;
    void saveSetting(const QString &section, const QString &key, const QString &value);
    // Sections built from the user and the pair.
    QString userSection(const QString &sub) const; // userName\sub
    QString pairSubSection(const QString &sub) const; // pairSection\sub

    // Files of the installation, looked up in the learner's layer first: `relative` below
    // programParent ("audio/sounds") or below programFolder ("ads/adla.dbf").
    QString installFile(const QString &relative) const;
    QString programFile(const QString &relative) const;
    // Where a file of the installation is written: the installation itself when it is writable,
    // the learner's layer when it is read-only.
    QString installWritePath(const QString &relative) const;
    QString programWritePath(const QString &relative) const;
    // The program folder and installation root that take the writes.
    QString programWriteFolder() const;
    QString installWriteRoot() const;
    // Where a file of the program folder can be changed: the file itself, or in a read-only
    // installation the learner's copy of it, made when needed; "" when it cannot be made.
    QString editableProgramFile(const QString &relative) const;
    // `name` in `folder`, a folder of either layer (adsFolder, languageAdsFolder): looked up in
    // the learner's layer first as well, since that may hold only part of a system folder.
    QString installFileIn(const QString &folder, const QString &name) const;
    // The installation is read-only and the learner's layer takes the writes.
    bool installationReadOnly() const;

    // Machine-wide values under machineKey (name may hold more levels: "English\LastLanguage").
    QString machineValue(const QString &name) const;
    void saveMachineValue(const QString &name, const QString &value);
};
