/*
 * Tests several small windows against a UiSession: the warning window, the Chinese-font question,
 * the aural test note, the About window and the picture window. Web links are routed through
 * QDesktopServices to a UrlCatcher, so the tests can see which address would have been opened
 * without a browser starting. Settings the windows save are read back through the session. The
 * aural note reads its pass mark from an adopt.dbf table that the fixture builds. The picture
 * window is fed from a password-protected zip built in the test.
 */
#include "core/dbf/Table.h"
#include "core/ui/UiSession.h"
#include "core/ui/frmAbout.h"
#include "core/ui/frmAsk.h"
#include "core/ui/frmImage.h"
#include "core/ui/frmNote2.h"
#include "core/ui/frmWarning.h"
#include "core/util/ZipArchive.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Catches the web pages the windows ask the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Registering for the https scheme sends every QDesktopServices::openUrl call for https to
    // open() instead of the system browser; the destructor removes the handler so it never points
    // at a destroyed object.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    QList<QUrl> opened;

public slots:
    // Looked up by the name "open" when a URL is opened, so it must stay a slot; Q_OBJECT needs
    // the generated moc file included at the end.
    void open(const QUrl &url) { opened << url; }
};

QString labelText(QWidget &window, const char *name)
{
    // findChild is dereferenced without a check, so a misnamed label crashes the test rather than
    // failing an expectation.
    return window.findChild<QLabel *>(QLatin1String(name))->text();
}

} // namespace

TEST(WarningWindowTest, EachKindShowsItsTextsAndSavesItsKey)
{
    struct Case
    {
        QString kind;
        QString warning;
        QString explanation;
        QString key;
    };
    const QList<Case> cases = {
        { QStringLiteral("soundcard"), QStringLiteral("t177"), QStringLiteral("t178 t326"),
          QStringLiteral("Soundcard") },
        { QStringLiteral("keyboard"), QStringLiteral("t488"), QStringLiteral("t487"),
          QStringLiteral("Keyboard") },
        { QStringLiteral("keyboardfind"), QStringLiteral("t488"), QStringLiteral("t487"),
          QStringLiteral("KeyboardFind") },
    };
    const QStringList keys = { "Soundcard", "Keyboard", "KeyboardFind" };
    // Both the Continue button and a plain close must save the warning's key.
    for (const bool byClosing : { false, true }) {
        for (const Case &c : cases) {
            SCOPED_TRACE((c.kind + (byClosing ? " closed" : " continued")).toStdString());
            // A fresh session for each case means a key saved in an earlier case cannot satisfy a
            // later check.
            UiSession ui;
            ui.setTexts({ { 177, "t177" },
                          { 178, "t178" },
                          { 326, "t326" },
                          { 488, "t488" },
                          { 487, "t487" },
                          { 314, "Warning" } });
            ui.session.warningKind = c.kind;
            frmWarning window(ui.session);
            window.show();
            EXPECT_EQ(window.windowTitle(), QStringLiteral("Glossarion WARNING"));
            EXPECT_EQ(labelText(window, "lblWarning"), c.warning);
            EXPECT_EQ(labelText(window, "lblExplanation"), c.explanation);
            if (byClosing)
                window.close();
            else
                window.findChild<QPushButton *>(QStringLiteral("cmdContinue"))->click();
            EXPECT_FALSE(window.isVisible());
            // The session's own key is set to "True" and every other key stays empty, proving each
            // kind writes only its own setting.
            for (const QString &key : keys)
                EXPECT_EQ(ui.session.setting(ui.session.pairSection, key),
                          key == c.key ? QStringLiteral("True") : QString())
                    << key.toStdString();
        }
    }
}

TEST(FontQuestionTest, CloseOrLinkSavesTheAnswer)
{
    const QString message = QStringLiteral(
        "No Chinese font was found on your computer. Glossarion will still work but will not be "
        "able to display Chinese characters\nIf you would like to download and install a Chinese "
        "Font please click the link below to be taken to the Glossarion website where a font "
        "can be downloaded");
    // Either way out, the close button or the link, must save ChineseFont as "1" when chkDontAsk
    // is ticked and "0" when it is not.
    for (const bool viaLink : { false, true }) {
        for (const bool ticked : { true, false }) {
            SCOPED_TRACE(testing::Message() << "link " << viaLink << " ticked " << ticked);
            UiSession ui;
            UrlCatcher catcher;
            frmAsk window(ui.session);
            window.show();
            EXPECT_EQ(window.windowTitle(), QStringLiteral("Glossarion Font Control"));
            EXPECT_EQ(labelText(window, "lblMessage"), message);
            // The title-bar close button is turned off, leaving the close button and the link as
            // the ways out tested here.
            EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
            window.findChild<QCheckBox *>(QStringLiteral("chkDontAsk"))->setChecked(ticked);
            if (viaLink) {
                auto *link = window.findChild<QLabel *>(QStringLiteral("lblLink"));
                // Emitting the signal directly stands in for the user clicking the link in the
                // label.
                emit link->linkActivated(QStringLiteral("https://www.glossarion.example/fonts"));
            } else {
                window.findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
            }
            EXPECT_FALSE(window.isVisible());
            EXPECT_EQ(ui.generalSetting(QStringLiteral("ChineseFont")),
                      ticked ? QStringLiteral("1") : QStringLiteral("0"));
            // Only the link opens an address; the close button must open nothing.
            EXPECT_EQ(catcher.opened,
                      viaLink ? QList<QUrl> { QUrl(
                          QStringLiteral("https://www.glossarion.example/fonts")) }
                              : QList<QUrl> {});
        }
    }
}

TEST(FontQuestionTest, LinkLeadsToTheInstallationsFontPage)
{
    UiSession ui;
    // The FontAddress machine value decides where the link points.
    ui.session.saveMachineValue(QStringLiteral("FontAddress"),
                                QStringLiteral("https://fonts.example.org/cjk"));
    frmAsk window(ui.session);
    EXPECT_TRUE(
        labelText(window, "lblLink").contains(QStringLiteral("https://fonts.example.org/cjk")));
}

class AuralNoteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Field numbers here count from 1: F35, field 35, holds 55 and PASSMARK, field 36, holds
        // 75, so reading the neighbouring field by mistake would give 55 instead of the expected
        // 75.
        QList<dbf::FieldSpec> fields;
        for (int n = 1; n <= 35; ++n)
            fields.append({ QStringLiteral("F%1").arg(n), 'C', 8 });
        fields.append({ QStringLiteral("PASSMARK"), 'I', 4 });
        // Written into the session's adsFolder with its databaseKey, which is where
        // frmNote2::passMark looks.
        dbf::Table table = dbf::Table::create(ui.session.adsFolder + QStringLiteral("/adopt.dbf"),
                                              fields, ui.session.databaseKey);
        table.appendStart();
        table.field(35).assign(QStringLiteral("55"));
        table.field(36).assignNumber(75);
        table.append();
    }

    static QString cell(QTableWidget *grid, int row, int column)
    {
        // A missing cell reads as empty, so an absent grid item shows up as a text mismatch
        // instead of a crash.
        return grid->item(row, column) ? grid->item(row, column)->text() : QString();
    }

    UiSession ui;
};

TEST_F(AuralNoteTest, DoneShowsPassMarkScoreAndResult)
{
    struct Case
    {
        QString score;
        QString result;
        QString shownScore;
        QString shownResult;
    };
    // A "Pending" score is shown as "Waiting to be marked", and an empty result then reads
    // "Pending"; a real score and result are shown as given.
    const QList<Case> cases = {
        { QStringLiteral("Pending"), QString(), QStringLiteral("Waiting to be marked"),
          QStringLiteral("Pending") },
        { QStringLiteral("82%"), QStringLiteral("Passed"), QStringLiteral("82%"),
          QStringLiteral("Passed") },
    };
    for (const Case &c : cases) {
        frmNote2 window(ui.session);
        // The pass mark in the grid, 75, comes from the table and not from the "50" passed here.
        window.setDetails(c.score, QStringLiteral("Done"), QStringLiteral("50"), c.result);
        window.show();
        auto *grid = window.findChild<QTableWidget *>(QStringLiteral("flxDetails"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Aural Test Details"));
        EXPECT_TRUE(grid->isVisible());
        EXPECT_FALSE(window.findChild<QLabel *>(QStringLiteral("lblExplanation"))->isVisible());
        const QStringList rows
            = { cell(grid, 0, 0) + cell(grid, 0, 1), cell(grid, 1, 0) + cell(grid, 1, 1),
                cell(grid, 2, 0) + cell(grid, 2, 1) };
        EXPECT_EQ(rows,
                  QStringList({ QStringLiteral("Score needed to pass: 75%"),
                                QStringLiteral("Your Score: ") + c.shownScore,
                                QStringLiteral("Result: ") + c.shownResult }));
        EXPECT_TRUE(grid->item(0, 0)->textAlignment() & Qt::AlignRight);
        EXPECT_TRUE(grid->item(0, 1)->textAlignment() & Qt::AlignLeft);
        // 2000 twips converted at 1440 per inch with integer division: at 96 dpi, 2000 * 96 / 1440
        // = 133.
        EXPECT_EQ(grid->columnWidth(0), 2000 * window.logicalDpiX() / 1440);
        EXPECT_EQ(window.focusWidget(),
                  window.findChild<QPushButton *>(QStringLiteral("cmdClose")));
        for (const char *hidden : { "lblScore", "lblRecordings", "lblMinimum", "lblResult" })
            EXPECT_TRUE(window.findChild<QLabel *>(QLatin1String(hidden))->isHidden()) << hidden;
    }
}

TEST_F(AuralNoteTest, TooFewRecordingsExplainsTheMinimum)
{
    frmNote2 window(ui.session);
    // 12 recordings against a minimum of 50: the grid is hidden and the explanation is shown in
    // its place.
    window.setDetails(QStringLiteral("Pending"), QStringLiteral("12"), QStringLiteral("50"));
    window.show();
    auto *explanation = window.findChild<QLabel *>(QStringLiteral("lblExplanation"));
    EXPECT_FALSE(window.findChild<QTableWidget *>(QStringLiteral("flxDetails"))->isVisible());
    EXPECT_TRUE(explanation->isVisible());
    EXPECT_EQ(explanation->text(),
              QStringLiteral("You must record a minimum of 50 words before you can be considered "
                             "for marking."));
    // 600 twips at 96 dpi gives 600 * 96 / 1440 = 40 pixels.
    EXPECT_EQ(explanation->x(), 600 * window.logicalDpiX() / 1440);
    EXPECT_EQ(labelText(window, "lblResult"), QStringLiteral("More recordings needed"));
}

TEST_F(AuralNoteTest, PassMarkComesFromField36)
{
    EXPECT_EQ(frmNote2::passMark(ui.session), QStringLiteral("75"));
    // With no table in reach, passMark returns an empty string rather than failing.
    ui.session.adsFolder = ui.dir.file(QStringLiteral("nowhere"));
    EXPECT_EQ(frmNote2::passMark(ui.session), QString());
}

TEST(AboutWindowTest, TitleVersionPairAndSite)
{
    struct Case
    {
        QString openedFrom;
        QString pair;
    };
    const QList<Case> cases = {
        { QStringLiteral("menu"), QStringLiteral("English-Chinese (Simplified)") },
        { QStringLiteral("frmLanguages"), QStringLiteral("Chinese (Simplified)") },
    };
    // The application version is process-wide, so it is saved here and restored after the loop to
    // keep other tests unaffected.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.7"));
    for (const Case &c : cases) {
        UiSession ui;
        ui.setTexts({ { 7, QStringLiteral("About") } });
        ui.session.learningLanguageTitle = QStringLiteral("Chinese (Simplified)");
        ui.session.openedFrom = c.openedFrom;
        ui.session.saveMachineValue(QStringLiteral("SiteAddress"),
                                    QStringLiteral("https://site.example.net/"));
        UrlCatcher catcher;
        frmAbout window(ui.session);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("About Glossarion Multilanguage"));
        // A two-part version "2.7" is shown with a third part as "2.7.0".
        EXPECT_EQ(labelText(window, "lblVersion"), QStringLiteral("Version 2.7.0"));
        // Opened from the menu, the pair is "English-" followed by the learning language; opened
        // from frmLanguages, only the language title is shown.
        EXPECT_EQ(labelText(window, "lblPair"), c.pair);
        EXPECT_FALSE(labelText(window, "lblLegal").isEmpty());
        auto *site = window.findChild<QLabel *>(QStringLiteral("lblWebSite"));
        EXPECT_EQ(site->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(site->text().contains(QStringLiteral("https://site.example.net/")));
        // Activating the site link must open exactly that address through the desktop services.
        emit site->linkActivated(QStringLiteral("https://site.example.net/"));
        EXPECT_EQ(catcher.opened,
                  QList<QUrl> { QUrl(QStringLiteral("https://site.example.net/")) });
    }
    QCoreApplication::setApplicationVersion(version);
    // A version that already has three parts keeps them unchanged.
    EXPECT_EQ(frmAbout::versionText(QStringLiteral("1.4.12")), QStringLiteral("Version 1.4.12"));
}

TEST(PictureWindowTest, ShowsTheWordsPictureUnderTheWordsTitle)
{
    UiSession ui;
    ui.session.archivePassword = QStringLiteral("pw");
    ui.session.userDataFolder = ui.dir.file(QStringLiteral("userdata"));
    QDir().mkpath(ui.session.userDataFolder);
    // The archive sits in a lower-case "images" folder here.
    QDir().mkpath(ui.session.programParent + QStringLiteral("/images"));
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPG"));
    ZipArchive zip;
    ASSERT_TRUE(zip.create(ui.session.programParent + QStringLiteral("/images/food.zip"),
                           QStringLiteral("pw")));
    ASSERT_TRUE(zip.addData(QStringLiteral("apple.jpg"), jpeg));
    ASSERT_TRUE(zip.close());

    // The apple picture exists in the archive and the pear picture does not, so one run shows the
    // frame and the other must hide it.
    for (const QString &picture : { QStringLiteral("apple"), QStringLiteral("pear") }) {
        SCOPED_TRACE(picture.toStdString());
        frmImage window(ui.session);
        // The title set before setPicture must survive it, even for the picture that is not found.
        window.setWindowTitle(QStringLiteral("apple"));
        window.setPicture(picture, QStringLiteral("food"));
        window.show();
        const bool found = picture == QLatin1String("apple");
        EXPECT_EQ(window.findChild<QWidget *>(QStringLiteral("fraImage"))->isVisible(), found);
        auto *word = window.findChild<QLabel *>(QStringLiteral("imgWord"));
        if (found)
            EXPECT_EQ(word->pixmap().size(), QSize(60, 40));
        else
            EXPECT_TRUE(word->pixmap().isNull());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("apple"));
        EXPECT_TRUE(window.findChild<QLabel *>(QStringLiteral("lblPicture"))->isHidden());
        window.findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
        EXPECT_FALSE(window.isVisible());
    }
    // After both windows close, the user data folder must still be empty, so no extracted picture
    // is left there.
    EXPECT_EQ(QDir(ui.session.userDataFolder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList());
}

#include "SharedWindowsTest.moc"
