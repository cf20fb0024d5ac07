/*
 * Drives the tip-of-the-day window through its controls, found by object name, and checks what it
 * shows and which settings it saves. The fixture writes a two-field tips table with the session's
 * database key and can preset the remembered LastTip setting. Each test creates the table and sets
 * LastTip or the opening context before it constructs frmTip, because the expectations show that
 * the window picks its first tip, or reports a missing table, while it is being built.
 * ScriptedDialogs records every message the window asks to show, so tests can assert that none, or
 * exactly one, appeared.
 */
#include "core/dbf/Table.h"
#include "core/session/ScriptedDialogs.h"
#include "core/ui/UiSession.h"
#include "core/ui/frmTip.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class TipWindowTest : public ::testing::Test
{
protected:
    // The tips table with `count` records, record n holding "Tip n".
    void makeTips(int count)
    {
        // Field 1 "NO" holds the record number and field 2 "TIP" holds the text. Creating the
        // table with the session's databaseKey lets the window, which uses the same session, read
        // it back.
        dbf::Table table = dbf::Table::create(tipsPath(), { { "NO", 'I', 4 }, { "TIP", 'W', 500 } },
                                              ui.session.databaseKey);
        // Records are numbered from 1, so with count 10 the last record holds "Tip 10". The walk
        // test shows Next going from Tip 9 back to Tip 1, so record 10 is never displayed in these
        // tests.
        for (int n = 1; n <= count; ++n) {
            // Each record is built between appendStart and append, with its fields addressed from
            // 1.
            table.appendStart();
            table.field(1).assignNumber(n);
            table.field(2).assign(QStringLiteral("Tip %1").arg(n));
            table.append();
        }
    }
    // The path is built from programFolder rather than adsFolder. The tips table sits in the
    // program's own ads folder, not in the language folder <program>/Spanish/ads.
    QString tipsPath() const { return ui.session.programFolder + QStringLiteral("/ads/adtd.dbf"); }

    // Stores LastTip in the user's general section, the same place generalSetting reads. The value
    // is a string, so tests can store numbers outside the table or non-numeric text.
    void startFrom(const QString &lastTip)
    {
        ui.session.saveSetting(ui.session.userSection(QStringLiteral("general")),
                               QStringLiteral("LastTip"), lastTip);
    }

    // These helpers depend on the object names lblTipText, cmdNextTip and cmdClose staying as they
    // are.
    static QString shown(frmTip &window)
    {
        return window.findChild<QLabel *>(QStringLiteral("lblTipText"))->text();
    }
    static void next(frmTip &window)
    {
        window.findChild<QPushButton *>(QStringLiteral("cmdNextTip"))->click();
    }
    static void close(frmTip &window)
    {
        window.findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
    }

    // Each fixture instance owns its own temporary folder, so settings and the tips table never
    // carry over between tests.
    UiSession ui;
    // Collects every dialog the window requests; each entry in shown has a kind and a text.
    ScriptedDialogs dialogs;
};

} // namespace

// Past the next-to-last tip, Next returns to the first record while the tip number becomes 2;
// the tip remembered for the next start is one past the tip number.
TEST_F(TipWindowTest, NextWrapsToTheFirstRecordAfterTheNextToLastTip)
{
    makeTips(10);
    startFrom(QStringLiteral("9"));
    frmTip window(ui.session, dialogs);
    EXPECT_EQ(shown(window), QStringLiteral("Tip 9"));
    next(window);
    EXPECT_EQ(shown(window), QStringLiteral("Tip 1"));
    // After the wrap, tipNumber runs one ahead of the record shown: record 1 is displayed while
    // the number is 2.
    EXPECT_EQ(window.tipNumber(), 2);
    close(window);
    // Close saves tipNumber + 1, here 2 + 1 = 3, as the tip to start from next time.
    EXPECT_EQ(ui.generalSetting(QStringLiteral("LastTip")), QStringLiteral("3"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(TipWindowTest, NextWalksTheTableInOrder)
{
    makeTips(10);
    frmTip window(ui.session, dialogs); // no LastTip yet: the first tip
    QStringList seen { shown(window) };
    // The first tip plus eleven presses of Next gives Tips 1 to 9, then 1, 2 and 3 after the wrap:
    // twelve captions in all.
    for (int i = 0; i < 11; ++i) {
        next(window);
        seen << shown(window);
    }
    EXPECT_EQ(seen,
              QStringList({ "Tip 1", "Tip 2", "Tip 3", "Tip 4", "Tip 5", "Tip 6", "Tip 7", "Tip 8",
                            "Tip 9", "Tip 1", "Tip 2", "Tip 3" }));
    // Tip 3 is shown after the wrap, so tipNumber is one more, 4.
    EXPECT_EQ(window.tipNumber(), 4);
}

TEST_F(TipWindowTest, LastTipOutsideTheTableStartsFromTheFirst)
{
    makeTips(10);
    // 11 is past the last record, 0 is below the first and x is not a number; each of them must
    // fall back to the first tip.
    for (const QString &lastTip :
         { QStringLiteral("11"), QStringLiteral("0"), QStringLiteral("x") }) {
        startFrom(lastTip);
        // A fresh window is built for each value, since the start tip is chosen while the window
        // is constructed.
        frmTip window(ui.session, dialogs);
        EXPECT_EQ(shown(window), QStringLiteral("Tip 1")) << lastTip.toStdString();
    }
}

TEST_F(TipWindowTest, CloseRemembersWhetherTipsShowAtStartUp)
{
    makeTips(3);
    // Both states run in one fixture, so the second close must overwrite the value the first one
    // saved. The setting is stored as "1" or "0".
    for (const bool ticked : { false, true }) {
        frmTip window(ui.session, dialogs);
        auto *box = window.findChild<QCheckBox *>(QStringLiteral("chkShowTips"));
        // In the ordinary start-up case the checkbox is visible, unlike in the install and
        // first-test contexts below.
        EXPECT_FALSE(box->isHidden());
        box->setChecked(ticked);
        close(window);
        EXPECT_EQ(ui.generalSetting(QStringLiteral("ShowTips")),
                  ticked ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

TEST_F(TipWindowTest, MissingTableIsReportedAndShowsNoTip)
{
    // dialogAnswer is preset to false so the test can see the window set it to true when it
    // reports the missing table.
    ui.session.dialogAnswer = false;
    frmTip window(ui.session, dialogs);
    // No makeTips call here, so the table is absent. Exactly one message box is expected, and it
    // names the path with native separators.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("box"));
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("The file ") + QDir::toNativeSeparators(tipsPath())
                  + QStringLiteral(" not found"));
    EXPECT_TRUE(ui.session.dialogAnswer);
    EXPECT_EQ(shown(window), QString());
    // With no tips the Next button is hidden, and closing saves no LastTip, so the setting stays
    // empty.
    EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("cmdNextTip"))->isHidden());
    close(window);
    EXPECT_EQ(ui.generalSetting(QStringLiteral("LastTip")), QString());
}

TEST_F(TipWindowTest, InstallationAndFirstTestTexts)
{
    // note and help are suffixes that only the install2 texts carry: note only for the Download
    // action, help for both install2 actions.
    const QString note = QStringLiteral(
        "\n\nPLEASE NOTE.. To download languages you must be connected to the internet. If you "
        "are using a firewall please make sure Glossarion is not blocked by it");
    const QString help = QStringLiteral("\n\nClose this window and hit F1 for more help if needed");
    struct Case
    {
        QString openedFrom;
        QString pendingAction;
        QString text;
    };
    // Each case sets openedFrom and pendingAction, which select a fixed text in place of a tip
    // from the table.
    const QList<Case> cases = {
        { QStringLiteral("firsttest"), QString(),
          QStringLiteral("The easiest way to test is to use the mouse with one hand to select a "
                         "word and the enter key with the other hand to go to the next word") },
        { QStringLiteral("install1"), QString(),
          QStringLiteral("Welcome to the Glossarion language download manager. Close this window "
                         "and select a language you would like to study from the grid on the "
                         "left") },
        { QStringLiteral("install2"), QStringLiteral("Download"),
          QStringLiteral("Now close this window and click the button marked \"Download\" to "
                         "install Spanish")
              + note + help },
        { QStringLiteral("install2"), QStringLiteral("Continue Installation"),
          QStringLiteral("Now close this window and click the button marked \"Continue "
                         "Installation\" to install Spanish")
              + help },
        { QStringLiteral("install3"), QString(),
          QStringLiteral("Spanish has now been installed. You can begin testing by clicking the "
                         "button marked \"Load Test\" below.\nOther languages can be installed "
                         "whenever you like by repeating this process") },
    };
    // Tips exist in the table, so these cases show that the fixed texts win even when table tips
    // are available.
    makeTips(3);
    for (const Case &c : cases) {
        SCOPED_TRACE((c.openedFrom + QLatin1Char(' ') + c.pendingAction).toStdString());
        ui.session.openedFrom = c.openedFrom;
        ui.session.pendingAction = c.pendingAction;
        frmTip window(ui.session, dialogs);
        EXPECT_EQ(shown(window), c.text);
        // In these contexts the start-up checkbox, the heading and the Next button are all hidden.
        for (const char *name : { "chkShowTips", "lblHeading", "cmdNextTip" })
            EXPECT_TRUE(window.findChild<QWidget *>(QLatin1String(name))->isHidden()) << name;
        close(window);
    }
    // None of these touches the start-up tip settings.
    EXPECT_EQ(ui.generalSetting(QStringLiteral("LastTip")), QString());
    EXPECT_EQ(ui.generalSetting(QStringLiteral("ShowTips")), QString());
}
