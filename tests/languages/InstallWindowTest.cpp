// The first-run installation window: alone through its controls, and in the program from start-up
// on a fresh installation to the language manager and a loaded language.
#include "app/AppWindows.h"
#include "app/FrmMenu.h"
#include "core/LanguageList.h"
#include "core/SystemRecord.h"
#include "core/dbf/Table.h"
#include "core/session/InstallationFixture.h"
#include "core/session/StartUp.h"
#include "languages/PackageFixture.h"
#include "languages/frmInstall.h"
#include "languages/frmLanguages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The same key the installation's record is opened with.
const dbf::DatabaseKey Key = dbf::DatabaseKey::fromText(dbf::DatabaseKey::defaultText());

// Interface texts by id, each "t<id>".
void setTexts(Session &session)
{
    QVector<QString> texts(600);
    for (int id = 0; id < texts.size(); ++id)
        texts[id] = QStringLiteral("t%1").arg(id);
    // The first vector holds the texts, and the second vector holds the same number of empty
    // strings.
    session.interfaceTexts = { texts, QVector<QString>(texts.size()) };
}

// A session for the window alone, on a fresh installation.
struct Alone
{
    explicit Alone(const QString &primary = "English")
        : installation(primary, false)
    {
        installation.prepare(session);
        session.programFolder = installation.programFolder();
        session.programParent = installation.root();
        session.primaryLanguage = primary;
        setTexts(session);
    }
    // When the named child is missing, the EXPECT records a failure naming the control, and the
    // null pointer is still returned.
    template<typename T> T *control(QWidget *window, const char *name)
    {
        T *widget = window->findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    Installation installation;
    Session session;
    ScriptedDialogs dialogs;
};

// Runs `drive` on the install window once start-up has shown it modally.
void whenInstallWindowShows(std::function<void(frmInstall *)> drive)
{
    // Start-up shows the window modally and blocks in its own event loop. This timer, parented to
    // qApp, runs inside that loop every 10 ms. It stops and schedules its own deletion before
    // calling drive, so drive runs for the first visible frmInstall only.
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, drive] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<frmInstall *>(w); window && window->isVisible()) {
                poll->stop();
                poll->deleteLater();
                drive(window);
                return;
            }
    });
    poll->start();
}

} // namespace

TEST(InstallWindowTest, TextsOfThePrimaryLanguage)
{
    // The version is set to a known value and restored at the end, so the version label can be
    // compared exactly.
    const QString oldVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("3.1.4");
    for (const char *primary : { "English", "German", "Arabic" }) {
        SCOPED_TRACE(primary);
        Alone a { QLatin1String(primary) };
        // The last argument answers the window's wide-screen check. It is true here, so the window
        // stays open.
        frmInstall window(a.session, a.dialogs, nullptr, [] { return true; });
        const bool english = QLatin1String(primary) == QLatin1String("English");
        EXPECT_EQ(window.windowTitle(), "Glossarion - t144");
        EXPECT_EQ(a.control<QLabel>(&window, "lblVersionNumber")->text(), "t310 3.1.4");
        EXPECT_EQ(a.control<QLabel>(&window, "lblWelcomeMessage")->text(),
                  "t315\n Glossarion Multilanguage " + QLatin1String(primary));
        // English uses built-in captions with mnemonics, while other languages show text ids.
        // Every label is right-aligned for Arabic only.
        EXPECT_EQ(a.control<QLabel>(&window, "lblName")->text(), english ? "&Name*" : "t171*");
        EXPECT_EQ(a.control<QPushButton>(&window, "cmdExit")->text(), english ? "E&xit" : "t111");
        EXPECT_EQ(a.control<QPushButton>(&window, "cmdContinue")->text(),
                  english ? "&Continue" : "t73");
        const bool arabic = QLatin1String(primary) == QLatin1String("Arabic");
        for (QLabel *label : window.findChildren<QLabel *>())
            EXPECT_EQ(bool(label->alignment() & Qt::AlignRight), arabic)
                << label->objectName().toStdString();

        // Continue waits for a name; Privacy Policy answers.
        auto *next = a.control<QPushButton>(&window, "cmdContinue");
        // Continue stays disabled until the name field has text, and a single character is enough
        // to enable it.
        EXPECT_FALSE(next->isEnabled());
        QTest::keyClicks(a.control<QLineEdit>(&window, "txtName"), "A");
        EXPECT_TRUE(next->isEnabled());
        a.control<QPushButton>(&window, "cmdPrivacy")->click();
        EXPECT_EQ(a.dialogs.texts(),
                  QStringList { "You're email address will NEVER be given to anyone else" });
    }
    QCoreApplication::setApplicationVersion(oldVersion);
}

// There are four ways out: Exit, the close box, Escape, and a screen that is too narrow. In the
// narrow case the window shows t9 and closes by itself. Each way sets dialogAnswer, installs
// nothing and leaves Installed at 0.
TEST(InstallWindowTest, LeavingWithoutInstallingEndsTheProgram)
{
    struct Case
    {
        const char *name;
        bool wideScreen;
        std::function<void(frmInstall &)> leave;
    };
    for (const Case &c :
         { Case { "Exit", true,
                  [](frmInstall &w) { w.findChild<QPushButton *>("cmdExit")->click(); } },
           Case { "close box", true, [](frmInstall &w) { w.close(); } },
           Case { "Escape", true, [](frmInstall &w) { QTest::keyClick(&w, Qt::Key_Escape); } },
           Case { "narrow screen", false, [](frmInstall &) {} } }) {
        SCOPED_TRACE(c.name);
        Alone a;
        frmInstall window(a.session, a.dialogs, nullptr, [&] { return c.wideScreen; });
        window.show();
        c.leave(window);
        // The window may close after events are processed, so the test waits up to two seconds for
        // it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 2000));
        EXPECT_TRUE(a.session.dialogAnswer);
        EXPECT_FALSE(window.installed());
        EXPECT_EQ(a.dialogs.texts(), c.wideScreen ? QStringList() : QStringList { "t9" });
        EXPECT_EQ(SystemRecord(a.session.programFolder + "/ads/ada.dbf", Key)
                      .readNumber(SystemRecord::Installed),
                  0);
    }
}

// A bad name shows its message and focuses the name field, and a bad e-mail does the same for its
// own field. The window stays open until the input is valid.
TEST(InstallWindowTest, BadInputSendsTheLearnerBackToTheField)
{
    Alone a;
    frmInstall window(a.session, a.dialogs, nullptr, [] { return true; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *name = a.control<QLineEdit>(&window, "txtName");
    auto *email = a.control<QLineEdit>(&window, "txtEmail");
    auto *next = a.control<QPushButton>(&window, "cmdContinue");

    QTest::keyClicks(name, "Anna.Smith");
    QTest::keyClicks(email, "anna@example.de");
    next->click();
    EXPECT_EQ(a.dialogs.texts().value(0), "Usernames can only include letters or numbers");
    EXPECT_TRUE(name->hasFocus());
    // The name is made valid here, so the second refusal comes from the e-mail alone, which has no
    // full stop after its "@".
    email->setText("anna@example");
    name->setText("Anna Smith");
    next->click();
    EXPECT_EQ(a.dialogs.texts().value(1), "Please enter a valid email address");
    EXPECT_TRUE(email->hasFocus());
    EXPECT_TRUE(window.isVisible());

    email->setText("anna@example.de");
    QTest::keyClick(email, Qt::Key_Return); // Continue is the default button
    EXPECT_TRUE(window.installed());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(a.session.dialogAnswer);
    EXPECT_EQ(SystemRecord(a.session.programFolder + "/ads/ada.dbf", Key)
                  .readText(SystemRecord::UserName),
              "Anna Smith");
}

TEST(InstallWindowTest, StartUpOnAFreshInstallationReachesTheManagerWithTheTypedUser)
{
    Installation installation("English", false);
    {
        dbf::Table adla = dbf::Table::create(installation.programFolder() + "/ads/adla.dbf",
                                             LanguageList::layout(), Key);
        for (const char *language : { "English", "Spanish" }) {
            adla.appendStart();
            adla.field(1).assign(QLatin1String(language));
            adla.field(6).assignNumber(1);
            adla.append();
        }
    }
    // The user name is cleared, so start-up treats the installation as fresh and opens the install
    // window.
    writeCategoryTables(installation.programFolder() + "/Spanish/db", "Spanish");
    SystemRecord(installation.programFolder() + "/ads/ada.dbf", Key)
        .writeText(SystemRecord::UserName, QString());
    Session session;
    installation.prepare(session);
    ScriptedDialogs dialogs;
    AppWindows windows(dialogs);
    StartUp startUp(session, dialogs, windows);
    windows.setStartUp(&startUp);
    session.settingsApp = "GlossarionML-English";
    // These settings are stored under the name the window will receive before it is typed, "Zoë
    // Brown", in both the "general" and "General" spellings.
    for (const char *tip : { "Tip1", "Tip2", "Tip3" })
        session.saveSetting("Zoë Brown\\general", tip, "1");
    session.saveSetting("Zoë Brown\\general", "ShowTips", "0");
    session.saveSetting("Zoë Brown\\General", "NoSoundCard", "1");
    session.saveSetting("Zoë Brown\\English-Spanish", "TkEnabled", "0");

    // The non-ASCII name is set with setText and the e-mail is typed key by key. Continue is then
    // clicked from inside the modal loop.
    whenInstallWindowShows([](frmInstall *window) {
        window->findChild<QLineEdit *>("txtName")->setText("Zoë Brown");
        QTest::keyClicks(window->findChild<QLineEdit *>("txtEmail"), "zoe@brown.de");
        window->findChild<QPushButton *>("cmdContinue")->click();
    });
    // run returns only after the install window has closed and start-up has gone on.
    ASSERT_TRUE(startUp.run(installation.programFolder()));

    EXPECT_EQ(session.userName, "Zoë Brown");
    EXPECT_TRUE(session.firstRun);
    EXPECT_EQ(SystemRecord(installation.programFolder() + "/ads/ada.dbf", Key)
                  .readNumber(SystemRecord::Installed),
              1);
    // After the install the manager is shown with "English-Spanish" selected and the default box
    // unchecked.
    frmLanguages *manager = windows.languageManager();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->isVisible());
    EXPECT_FALSE(manager->findChild<QCheckBox *>("chkDefault")->isChecked());
    EXPECT_EQ(manager->findChild<QComboBox *>("cmbLanguage")->currentText(), "English-Spanish");

    // Continue in the manager opens the main window. The user data folder then lies under the
    // documents folder, the typed user and Spanish, and food.dbf has been created there.
    manager->findChild<QPushButton *>("cmdContinue")->click();
    ASSERT_TRUE(windows.mainWindow());
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.mainWindow()->laidOut(); }));
    EXPECT_EQ(session.userDataFolder,
              installation.documents() + "/Glossarion Data/Zoë Brown/Spanish");
    EXPECT_TRUE(QFile::exists(session.userDataFolder + "/food.dbf"));
    EXPECT_FALSE(windows.endRequested());
}

TEST(InstallWindowTest, StartUpEndsWhenTheInstallWindowIsLeft)
{
    Installation installation("English", false);
    Session session;
    installation.prepare(session);
    ScriptedDialogs dialogs;
    AppWindows windows(dialogs);
    StartUp startUp(session, dialogs, windows);
    windows.setStartUp(&startUp);
    // Exit is clicked as soon as the window shows. run then returns false and no language manager
    // is created.
    whenInstallWindowShows(
        [](frmInstall *window) { window->findChild<QPushButton *>("cmdExit")->click(); });
    EXPECT_FALSE(startUp.run(installation.programFolder()));
    EXPECT_FALSE(windows.languageManager());
}
