// A learner on an installation they cannot write to, in the real windows: the first-run
// installation, a pair loaded, a whole test taken, time keeping, the update check and (on the
// demo) a language uninstalled and installed again. Everything the learner changes lands in their
// own folders; nothing under the installation changes.
//
// Without GLOSSARION_INSTALLED_ROOT the installation is a fresh demo made read-only
// (chmod -R a-w, which stops the superuser as well: the program goes by the permission bits).
// With it, the installation is that root (an unpacked package) and the learner is the one the
// environment names (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME).
#include "tools/DemoBuild.h"

#include "app/AppWindows.h"
#include "app/FrmMenu.h"
#include "core/dbf/Table.h"
#include "core/session/ScriptedDialogs.h"
#include "core/session/Session.h"
#include "core/session/StartUp.h"
#include "core/settings/Register.h"
#include "core/settings/UserSettings.h"
#include "languages/ManagerDriver.h"
#include "languages/frmInstall.h"
#include "languages/frmLanguages.h"
#include "languages/frmUninstall.h"
#include "study/testing/ModalScript.h"
#include "study/testing/TestEngine.h"
#include "study/testing/ui/frmTest.h"
#include "support/LoopbackServer.h"
#include "update/ui/frmUpdate.h"
#include "words/CategoryLayout.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDirIterator>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

namespace L = CategoryLayout;

const QString User = QStringLiteral("Anna");

// Every entry below `root` with its size, time and permissions.
QMap<QString, QString> snapshot(const QString &root)
{
    QMap<QString, QString> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries.insert(info.filePath().mid(root.size()),
                       QStringLiteral("%1 %2 %3")
                           .arg(info.isDir() ? -1 : info.size())
                           .arg(info.lastModified().toMSecsSinceEpoch())
                           .arg(int(info.permissions()), 0, 16));
    }
    return entries;
}

bool chmodTree(const QString &root, const char *mode)
{
    return QProcess::execute(QStringLiteral("chmod"),
                             { QStringLiteral("-R"), QLatin1String(mode), root })
        == 0;
}

// The demo's root made writable again before its folder is removed.
struct Writable
{
    QString root;
    ~Writable()
    {
        if (!root.isEmpty())
            chmodTree(root, "u+w");
    }
};

struct Learner
{
    Learner()
    {
        // The program's own settings folder, which the unpacked program reads after this run.
        QCoreApplication::setApplicationName(QStringLiteral("Glossarion"));
        if (qEnvironmentVariableIsSet("GLOSSARION_INSTALLED_ROOT")) {
            root = QFileInfo(qEnvironmentVariable("GLOSSARION_INSTALLED_ROOT")).absoluteFilePath();
        } else {
            demo.emplace();
            if (!demo->ok() || demo->run(demo->root(), { QStringLiteral("--fresh") }) != 0)
                return;
            root = demo->root();
            server = std::make_unique<LoopbackServer>(root + QStringLiteral("/vendor"));
            qputenv("XDG_DATA_HOME", QFile::encodeName(demo->home() + QStringLiteral("/share")));
            // The install area is a machine value of the installation, set before it is sealed.
            Register machine(root + QStringLiteral("/machine.ini"), QString());
            if (!machine.writeText(QStringLiteral("HKLM\\Software\\GlossarionML Full\\InstallArea"),
                                   server->address()))
                return;
            if (!chmodTree(root, "a-w"))
                return;
            writable.root = root;
        }
        programFolder = root + QStringLiteral("/English");
        data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/glossarion");
        config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/glossarion");
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        session.userSettings = std::make_unique<UserSettings>(UserSettings::defaultFolder());
        session.settingsApp = QStringLiteral("GlossarionML-English");
        // No tips, no sound card warning; time keeping on.
        for (const char *tip : { "Tip1", "Tip2", "Tip3" })
            session.saveSetting(User + QStringLiteral("\\general"), QLatin1String(tip),
                                QStringLiteral("1"));
        session.saveSetting(User + QStringLiteral("\\general"), QStringLiteral("ShowTips"),
                            QStringLiteral("0"));
        session.saveSetting(User + QStringLiteral("\\General"), QStringLiteral("NoSoundCard"),
                            QStringLiteral("1"));
        for (const char *pair : { "\\English-Spanish", "\\English-French" }) {
            session.saveSetting(User + QLatin1String(pair), QStringLiteral("TkEnabled"),
                                QStringLiteral("1"));
            session.saveSetting(User + QLatin1String(pair), QStringLiteral("TkPracticeTime"),
                                QStringLiteral("30"));
        }
        windows.setStartUp(&startUp);
        ready = true;
    }

    QString pairData(const QString &language) const
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            + QStringLiteral("/Glossarion Data/") + User + QLatin1Char('/') + language;
    }
    frmLanguages *manager() const { return windows.languageManager(); }
    template<typename T> T *control(QWidget *window, const char *name) const
    {
        T *widget = window ? window->findChild<T *>(QLatin1String(name)) : nullptr;
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    void load(const QString &pair, bool makeDefault)
    {
        auto *combo = control<QComboBox>(manager(), "cmbLanguage");
        combo->setCurrentIndex(combo->findText(pair));
        ASSERT_EQ(combo->currentText(), pair);
        control<QCheckBox>(manager(), "chkDefault")->setChecked(makeDefault);
        control<QPushButton>(manager(), "cmdContinue")->click();
        ASSERT_TRUE(windows.mainWindow());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return windows.mainWindow()->isVisible() && windows.mainWindow()->laidOut(); }));
    }
    void backToManager()
    {
        control<QAction>(windows.mainWindow(), "mnuLanguageManager")->trigger();
        ASSERT_TRUE(manager()->isVisible());
    }

    // A whole multiple-choice test of the first category, every word answered right.
    void takeTest()
    {
        ModalScript script;
        windows.mainWindow()->findChild<QPushButton *>(QStringLiteral("cmdCategory_0"))->click();
        frmTest *test = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *t = qobject_cast<frmTest *>(w); t && t->isVisible())
                    test = t;
            return test && test->engine().run().loadedWordCount > 0;
        }));
        QPointer<frmTest> window(test);
        control<QPushButton>(test, "cmdStart")->click();
        for (int answered = 0; window && answered < 200; ++answered) {
            const QString right = window->engine().choiceText(window->engine().run().currentWord);
            QPushButton *box = nullptr;
            for (int i = 0; i < 20 && !box; ++i) {
                auto *choice
                    = window->findChild<QPushButton *>(QStringLiteral("cmdChoice_%1").arg(i));
                if (choice && choice->text() == right)
                    box = choice;
            }
            ASSERT_TRUE(box) << right.toStdString();
            box->click();
            if (!window)
                break;
            if (auto *next = window->findChild<QPushButton *>(QStringLiteral("CmdNext"));
                next && next->isEnabled())
                next->click();
            else if (window && window->engine().run().nextRoundPending)
                control<QPushButton>(window, "cmdStart")->click();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window || !window->isVisible(); }));
        EXPECT_TRUE(script.messages.filter(QStringLiteral("test is now complete")).size() == 1)
            << script.messages.join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return windows.mainWindow()->isVisible(); }));
    }

    std::optional<DemoBuild> demo;
    std::unique_ptr<LoopbackServer> server;
    Writable writable;
    bool ready = false;
    QString root;
    QString programFolder;
    QString data; // the learner's layer
    QString config; // the learner's machine values
    Session session;
    ScriptedDialogs dialogs;
    AppWindows windows { dialogs };
    StartUp startUp { session, dialogs, windows };
};

int creditsOfFirstWord(const QString &path)
{
    dbf::Table table(path, dbf::OpenMode::ReadOnly, DemoBuild::key());
    return table.first() ? table.field(L::Credits).toInt() : -1;
}

} // namespace

TEST(ReadOnlyInstallationTest, ALearnerInstallsStudiesAndChangesLanguagesWithoutWritingThere)
{
    Learner j;
    ASSERT_TRUE(j.ready) << (j.demo ? j.demo->output().toStdString() : std::string());
    const QMap<QString, QString> before = snapshot(j.root);
    ASSERT_FALSE(before.isEmpty());
    QTimer watchdog;
    watchdog.setInterval(90000);
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                std::fprintf(stderr, "visible: %s %s\n", w->metaObject()->className(),
                             qPrintable(w->windowTitle()));
        std::fprintf(stderr, "dialogs: %s\n", qPrintable(j.dialogs.texts().join(QLatin1Char('|'))));
        std::abort();
    });
    watchdog.start();

    // The first-run installation, answered as the learner would.
    QTimer poll;
    poll.setInterval(10);
    int timeKeepingSetUps = 0;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto *install = qobject_cast<frmInstall *>(w)) {
                QTest::keyClicks(install->findChild<QLineEdit *>("txtName"), User);
                QTest::keyClicks(install->findChild<QLineEdit *>("txtEmail"), "anna@example.de");
                install->findChild<QPushButton *>("cmdContinue")->click();
            } else if (qstrcmp(w->metaObject()->className(), "frmTKSet") == 0) {
                // Time keeping set up on the pair's first load: the daily target as offered.
                if (auto *next = w->findChild<QPushButton *>("cmdContinue"))
                    next->click();
                ++timeKeepingSetUps;
            }
        }
    });
    poll.start();
    ASSERT_TRUE(j.startUp.run(j.programFolder))
        << j.dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(j.session.installationReadOnly());
    ASSERT_EQ(j.session.userName, User);
    ASSERT_TRUE(j.manager() && j.manager()->isVisible());
    // The learner's copy of the system record holds the installation; their machine values are
    // their own.
    EXPECT_TRUE(QFile::exists(j.data + QStringLiteral("/English/ads/ada.dbf")));
    EXPECT_TRUE(QFile::exists(j.data + QStringLiteral("/English/unin.ini")));
    ASSERT_TRUE(j.session.machine);
    EXPECT_EQ(j.session.machine->machineFile(), j.config + QStringLiteral("/machine.ini"));
    EXPECT_EQ(j.session.machineValue(QStringLiteral("Installs")), QStringLiteral("1"));

    // Spanish studied: a whole test, its results and the study time in the learner's folders.
    ASSERT_NO_FATAL_FAILURE(j.load(QStringLiteral("English-Spanish"), false));
    ASSERT_NO_FATAL_FAILURE(j.takeTest());
    const QString spanish = j.pairData(QStringLiteral("Spanish"));
    EXPECT_GT(creditsOfFirstWord(spanish + QLatin1Char('/') + DemoBuild::Category
                                 + QStringLiteral(".dbf")),
              0);
    EXPECT_TRUE(QFile::exists(spanish + QStringLiteral("/tk.dbf")));
    EXPECT_GE(timeKeepingSetUps, 1);

    // The update check offers nothing: the package manager updates the program.
    auto *check
        = j.windows.mainWindow()->findChild<QAction *>(QStringLiteral("mnuCheckForUpdates"));
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isVisible());
    check->trigger();
    EXPECT_TRUE(j.dialogs.texts().contains(frmUpdate::packageManagerNotice()));
    ASSERT_NO_FATAL_FAILURE(j.backToManager());

    if (j.server) {
        // French out for this learner and back in from the package server, into their layer.
        j.control<QAction>(j.manager(), "mnuUninstall")->trigger();
        auto *window = j.manager()->findChild<frmUninstall *>();
        ASSERT_TRUE(window);
        auto *combo = j.control<QComboBox>(window, "cmbLanguages");
        combo->setCurrentIndex(combo->findText(QStringLiteral("English-French")));
        j.control<QRadioButton>(window, "optData_1")->click();
        j.dialogs.boxAnswers.enqueue(DialogResult::Yes);
        j.dialogs.boxAnswers.enqueue(DialogResult::Ok);
        j.control<QPushButton>(window, "cmdUninstall")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !j.manager()->findChild<frmUninstall *>(); }));
        auto *combos = j.control<QComboBox>(j.manager(), "cmbLanguage");
        EXPECT_EQ(combos->findText(QStringLiteral("English-French")), -1);

        auto *grid = j.control<QTableWidget>(j.manager(), "flx1");
        QPushButton *install = nullptr;
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 1)->text() == QLatin1String("French"))
                install = qobject_cast<QPushButton *>(grid->cellWidget(row, 2));
        ASSERT_TRUE(installThroughManager(j.manager(), install, 30000));
        EXPECT_TRUE(QFileInfo(j.data + QStringLiteral("/English/French/db")).isDir());
        EXPECT_TRUE(QFileInfo(j.data + QStringLiteral("/audio/French")).isDir());
        ASSERT_NO_FATAL_FAILURE(j.load(QStringLiteral("English-French"), false));
        EXPECT_EQ(j.session.adsFolder, j.data + QStringLiteral("/English/French/ads"));
        ASSERT_NO_FATAL_FAILURE(j.backToManager());
    }

    // Spanish as the default: the next start goes straight to it.
    ASSERT_NO_FATAL_FAILURE(j.load(QStringLiteral("English-Spanish"), true));
    EXPECT_FALSE(j.windows.endRequested());

    // Nothing under the installation changed.
    const QMap<QString, QString> after = snapshot(j.root);
    for (auto it = after.begin(); it != after.end(); ++it)
        EXPECT_EQ(before.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(before.size(), after.size());
}
