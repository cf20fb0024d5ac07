/*
 * Brings the session from a program folder to a loaded learning language. run sets the folders and
 * installation layers and opens the machine and user settings stores. It then reads the interface
 * texts and the system record, and hands over to the windows for the microphone, the first-run
 * installation and the language manager. loadLanguage is later given the manager's choice: it
 * fills the learning-language fields, saves the choice, builds the learner's data folder from the
 * master tables on first use and shows the main window. Every false return except an unfinished
 * installation comes after a message through DialogService, and all state lives in the shared
 * Session.
 */
#include "core/session/StartUp.h"

#include "core/SystemRecord.h"
#include "core/dbf/Table.h"
#include "core/dbf/TableSetReplacement.h"
#include "core/session/DialogService.h"
#include "core/session/InterfaceTexts.h"
#include "core/session/LanguageNames.h"
#include "core/session/Session.h"
#include "core/session/StartUpWindows.h"
#include "core/settings/Register.h"
#include "core/settings/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Removed by loadLanguage from the listed pair, together with a hyphen on either side of it.
const QString English = QStringLiteral("English");

} // namespace

StartUp::StartUp(Session &session, DialogService &dialogs, StartUpWindows &windows)
    : m_session(session)
    , m_dialogs(dialogs)
    , m_windows(windows)
{ }

bool StartUp::run(const QString &programFolder)
{
    Session &s = m_session;
    // The folder is made absolute first, so a relative programFolder still gives absolute
    // programFolder and programParent paths.
    const QDir folder(QFileInfo(programFolder).absoluteFilePath());

    // 2. Folders, and the layers of the installation: a read-only installation leaves the
    // learner's writes to the learner's own layer.
    s.programFolder = folder.absolutePath();
    // The installation layers, machine.ini and the help files are all found from the parent of the
    // program folder, not from the folder itself.
    s.programParent = QFileInfo(s.programFolder).absolutePath();
    s.layers = InstallationLayers::forRoot(s.programParent);
    // Stands only until loadLanguage replaces it with the learning language's own ads folder.
    s.adsFolder = s.programFile(QStringLiteral("ads"));

    // 1. A left-over marker of an interrupted run.
    QFile::remove(s.programWritePath(QStringLiteral("flag.txt")));

    // The folder's name counts as primary language only until readSystemRecord replaces it with
    // the recorded one; for example, a program folder …/English gives "English" here.
    s.primaryLanguage = folder.dirName();
    // Must come before the texts and the system record, because both are opened with the database
    // key this call reads from the machine store.
    openSettingsStores();

    // 3. Interface texts; 4. the system record.
    if (!loadInterfaceTexts() || !readSystemRecord())
        return false;

    // 5. Every system here is of the NT family.
    s.osFamily = QStringLiteral("nt");
    s.ntClassOS = true;

    // 6. Recording device: chosen when none is yet, found again by its name when one is.
    if (m_windows.soundOutputPresent())
        m_windows.detectMicrophone(s);

    // 7, 8.
    computeScriptFlags();
    s.settingsApp = QStringLiteral("GlossarionML-") + s.primaryLanguage;
    s.mainTitle = QStringLiteral("Glossarion Multilanguage - ") + s.primaryLanguage;
    s.interfaceSlot = 0;

    // 9. A machine where the program is not installed yet.
    if (!s.programInstalled) {
        m_windows.runFirstRunInstallation(s);
        // dialogAnswer is true when the learner left the installation without installing, so
        // start-up ends here with no further message.
        if (s.dialogAnswer)
            return false;
        m_windows.showLanguageManager(s);
    }

    // 10, 11.
    s.userDataReset = false;
    // For example, a primary language whose helpNumber is 3 gives <programParent>/help3.chm.
    s.helpFile = s.programParent + QStringLiteral("/help")
        + QString::number(LanguageNames::helpNumber(s.primaryLanguage)) + QStringLiteral(".chm");

    // 12.
    if (s.programInstalled) {
        m_windows.showLanguageManager(s);
        s.dialogAnswer = false;
    }
    return true;
}

void StartUp::openSettingsStores()
{
    Session &s = m_session;
    // Each store is created only when the session has none yet, so calling this again keeps the
    // stores already set.
    if (!s.userSettings)
        s.userSettings = std::make_unique<UserSettings>();
    if (!s.machine) {
        const QString userRegistry
            = s.userSettings->folder() + QStringLiteral("/user-registry.ini");
        // machine.ini beside the program folder: in a read-only installation it becomes the shared
        // file beneath the learner's own, otherwise it is the writable machine file itself.
        const QString installed = s.programParent + QStringLiteral("/machine.ini");
        // The machine values a learner changes in a read-only installation are their own.
        if (s.layers.readOnly())
            s.machine = std::make_unique<Register>(machineFileOfLearner(), userRegistry, installed);
        else
            s.machine = std::make_unique<Register>(installed, userRegistry);
    }
    // An empty or missing value falls back to DatabaseKey::defaultText(). The texts and the system
    // record read afterwards are both opened with this key.
    const QString keyText = s.machine->read(s.machineKey + QStringLiteral("\\DatabaseKey"));
    s.databaseKey
        = dbf::DatabaseKey::fromText(keyText.isEmpty() ? dbf::DatabaseKey::defaultText() : keyText);
}

bool StartUp::loadInterfaceTexts()
{
    Session &s = m_session;
    const QString path = s.programFile(QStringLiteral("ads/adg.dbf"));
    const QFileInfo file(path);
    // The stamp joins absolute path, size and modification time, such as "…/ads/adg.dbf|2048|<ms
    // since epoch>". A change to any of the three forces a new read.
    const QString stamp = file.absoluteFilePath() + QLatin1Char('|') + QString::number(file.size())
        + QLatin1Char('|') + QString::number(file.lastModified().toMSecsSinceEpoch());
    // Reused only when the file still exists, its stamp matches the last successful load and the
    // first text is non-empty. A missing file falls through to the error even when texts are held.
    if (file.exists() && stamp == m_textsStamp && !s.interfaceTexts.value(0).isEmpty())
        return true;
    if (!file.exists()) {
        m_dialogs.error(QStringLiteral("error"),
                        QDir::toNativeSeparators(path)
                            + QStringLiteral(" not found. Unable to continue"));
        return false;
    }
    try {
        const QVector<QString> texts = InterfaceTexts::load(path, s.databaseKey);
        // The loaded texts come first, paired with a vector of as many empty strings.
        s.interfaceTexts = { texts, QVector<QString>(texts.size()) };
        // The stamp is stored only after a successful load, so a failed read is tried again on the
        // next call.
        m_textsStamp = stamp;
    } catch (const dbf::Error &e) {
        m_dialogs.error(QStringLiteral("error"),
                        e.message()
                            + QStringLiteral("\n\nThe interface texts cannot be read. "
                                             "Unable to continue"));
        return false;
    }
    return true;
}

bool StartUp::readSystemRecord()
{
    Session &s = m_session;
    const QString path = s.programFile(QStringLiteral("ads/ada.dbf"));
    const QString fatal = QStringLiteral(
        "An Important Glossarion file is missing or corrupt. Please re-install Glossarion.");
    // A missing file and an unreadable record both show fatal under "ERROR 11)"; only the second
    // adds the dbf error's text.
    if (!QFileInfo::exists(path)) {
        m_dialogs.error(QStringLiteral("ERROR 11)"), fatal);
        return false;
    }
    try {
        const SystemRecord record(path, s.databaseKey);
        s.primaryLanguage = record.readText(SystemRecord::PrimaryLanguage);
        s.userName = record.readText(SystemRecord::UserName);
        // Only a stored 1 counts as installed; any other number, 0 included, makes this a first
        // run.
        s.programInstalled = record.readNumber(SystemRecord::Installed) == 1;
        s.firstRun = !s.programInstalled;
        s.micDevice = record.readNumber(SystemRecord::MicDevice);
        s.archivePassword = record.readText(SystemRecord::ArchivePassword);
    } catch (const dbf::Error &e) {
        m_dialogs.error(QStringLiteral("ERROR 11)"), fatal + QStringLiteral("\n\n") + e.message());
        return false;
    }
    return true;
}

void StartUp::computeScriptFlags()
{
    Session &s = m_session;
    // The flags follow the current learningLanguage, so they are right only once it is set. run
    // computes them before any language is loaded, and loadLanguage computes them again after
    // setting it.
    s.accentedLearning = LanguageNames::isAccented(s.learningLanguage);
    s.chineseLearning = LanguageNames::isChinese(s.learningLanguage);
    s.arabicLearning = LanguageNames::isArabic(s.learningLanguage);
    // Set when either the primary or the learning language is non-Latin.
    s.nonLatinScript = LanguageNames::isNonLatin(s.primaryLanguage)
        || LanguageNames::isNonLatin(s.learningLanguage);
}

QString StartUp::machineFileOfLearner()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/glossarion/machine.ini");
}

QString StartUp::userDataRoot() const
{
    const QString root = userDataRootOf(m_session.userName);
    if (!root.isEmpty())
        return root;
    m_dialogs.messageBox(QStringLiteral("Glossarion"), QStringLiteral("Unknown error"),
                         MessageIcon::Critical);
    // Without a Documents folder the learner is told of an unknown error and gets a path under the
    // file-system root, such as "/Glossarion Data/<user name>".
    return QStringLiteral("/Glossarion Data/") + m_session.userName;
}

QString StartUp::userDataRootOf(const QString &userName)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return QString();
    return documents + QStringLiteral("/Glossarion Data/") + userName;
}

bool StartUp::loadLanguage(const QString &chosen, bool makeDefault)
{
    Session &s = m_session;

    // 1, 2. The pair as listed → the language's folder and display forms.
    QString language = chosen;
    // For example, "English-Spanish" and "Spanish-English" both become "Spanish", while a choice
    // without English, such as "Chinese (Simplified)", stays whole.
    language.remove(QLatin1Char('-') + English).remove(English + QLatin1Char('-'));
    // An automatic load that was not opened from the menu keeps the learning language already in
    // the session and ignores the chosen text.
    if (!(s.autoLoadedLanguage && s.openedFrom != QLatin1String("menu"))) {
        s.learningLanguage = LanguageNames::folderName(language.trimmed());
        s.learningLanguageTitle = LanguageNames::displayName(s.learningLanguage);
    }

    // 3, 4, 5.
    computeScriptFlags();
    // For example, user name U with English and Spanish gives "U\English-Spanish".
    s.pairSection = s.userName + QLatin1Char('\\') + s.primaryLanguage + QLatin1Char('-')
        + s.learningLanguage;
    // Checks the first seven letters of both languages, so "Chinese (Simplified)" counts whether
    // it is learned or primary, unlike chineseLearning.
    const bool chinese = s.learningLanguage.left(7) == QLatin1String("Chinese")
        || s.primaryLanguage.left(7) == QLatin1String("Chinese");
    s.specialFont = chinese || s.arabicLearning;
    // Chinese wins over Arabic when both apply; the "&" marks the menu's accelerator letter.
    s.specialFontMenuName = chinese ? QStringLiteral("&Simsun")
        : s.arabicLearning          ? QStringLiteral("&Tahoma")
                                    : QString();

    // 6.
    if (s.learningLanguage.isEmpty()) {
        // Reached after the flags and pairSection were already computed for the empty language,
        // but before any setting is saved.
        m_dialogs.warning(QStringLiteral("Load Language"),
                          QStringLiteral("Please select the language you would like to test on"));
        m_windows.focusLanguageList(s);
        return false;
    }

    // 7, 8, 9.
    const QString languageSection = s.userSection(QStringLiteral("General\\language"));
    // The choice is saved before the data folder is checked or created, so it stays saved even
    // when that step fails below.
    s.saveSetting(languageSection, QStringLiteral("UseDefaultLanguage"),
                  makeDefault ? QStringLiteral("1") : QStringLiteral("0"));
    s.saveSetting(languageSection, QStringLiteral("DefaultLanguage"), s.learningLanguage);
    // Built from the userName read from the system record.
    s.userDataFolder = userDataRoot() + QLatin1Char('/') + s.learningLanguage;
    s.adsFolder = s.programFile(s.learningLanguage + QStringLiteral("/ads"));
    // The machine store remembers the last language separately for each primary language.
    s.saveMachineValue(s.primaryLanguage + QStringLiteral("\\LastLanguage"), s.learningLanguage);

    // 10. The texts stay those of the primary language.
    if (!loadInterfaceTexts())
        return false;

    // 11. First use of the language by this user.
    if (!QFileInfo(s.userDataFolder).isDir() && !createUserData())
        return false;
    // Opening the data folder finishes a change of several tables that a crash cut off after it
    // was recorded, or drops one that was not, before any table is read.
    try {
        dbf::TableSetReplacement::finishInterrupted(s.userDataFolder);
    } catch (const dbf::Error &e) {
        m_dialogs.error(QStringLiteral("Load Language"),
                        QStringLiteral("The word tables of %1 could not be opened.\n\n%2")
                            .arg(s.learningLanguageTitle, e.message()));
        return false;
    }

    // 12.
    s.menuRefreshNeeded = true;
    // The manager is closed before the main window is shown.
    m_windows.closeLanguageManager(s);
    m_windows.showMainWindow(s);
    return true;
}

// Copies every file of the language's master tables into a new data folder. The copy is made in
// a temporary folder beside it and renamed into place, so a failed copy leaves no half-filled
// data folder behind that the next load would take for a complete one.
bool StartUp::createUserData()
{
    Session &s = m_session;
    s.messageOkOnly = true;
    m_dialogs.messageWindow(s,
                            QStringLiteral("As this is the first time you have used this "
                                           "language, userdata files will now be created "
                                           "for you"));
    // Written before any file is copied, so this Categories value is saved whatever the copy's
    // outcome.
    s.saveSetting(s.pairSubSection(QStringLiteral("Categories")), QStringLiteral("FirstPhrasesP"),
                  QStringLiteral("1"));

    const QString master = s.programFile(s.learningLanguage + QStringLiteral("/db"));
    const QFileInfo target(s.userDataFolder);
    auto fail = [&](const QString &detail) {
        m_dialogs.error(QStringLiteral("Load Language"),
                        QStringLiteral("The word tables of %1 could not be set up.\n\n%2")
                            .arg(s.learningLanguageTitle, detail));
        return false;
    };
    if (!QFileInfo(master).isDir())
        return fail(QDir::toNativeSeparators(master) + QStringLiteral(" not found"));
    // Creates only the parent, such as the user's data root; the language folder itself comes into
    // being through the rename below.
    if (!QDir().mkpath(target.absolutePath()))
        return fail(QStringLiteral("Cannot create ")
                    + QDir::toNativeSeparators(target.absolutePath()));

    // A hidden name in the same parent: target …/Spanish gives …/.Spanish-XXXXXX, with the Xs
    // filled in by QTemporaryDir, so the final rename stays within one folder.
    QTemporaryDir staging(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                          + QStringLiteral("-XXXXXX"));
    if (!staging.isValid())
        return fail(QStringLiteral("Cannot write in ")
                    + QDir::toNativeSeparators(target.absolutePath()));
    // Only files are listed, hidden ones included; subfolders of the masters are not copied.
    const QFileInfoList files = QDir(master).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        const QString copy = staging.filePath(file.fileName());
        if (!QFile::copy(file.absoluteFilePath(), copy))
            return fail(QStringLiteral("Cannot copy ")
                        + QDir::toNativeSeparators(file.absoluteFilePath()));
        // The learner's copies are written to, whatever the installed masters allow.
        QFile::setPermissions(copy,
                              QFile::permissions(copy) | QFile::ReadOwner | QFile::WriteOwner);
    }
    // QTemporaryDir creates its folder for the owner only; group and others get read and list
    // rights, as for an ordinary folder.
    QFile::setPermissions(staging.path(),
                          QFile::permissions(staging.path()) | QFile::ReadGroup | QFile::ExeGroup
                              | QFile::ReadOther | QFile::ExeOther);
    // Until this rename succeeds the target does not exist, so a stop before it leaves at most a
    // hidden staging folder and never a partial data folder.
    if (!QDir().rename(staging.path(), target.absoluteFilePath()))
        return fail(QStringLiteral("Cannot create ")
                    + QDir::toNativeSeparators(target.absoluteFilePath()));
    // After the rename the staging path no longer exists, so auto-removal is turned off. Every
    // earlier return leaves it on, and the destructor deletes the staging folder.
    staging.setAutoRemove(false);
    return true;
}
