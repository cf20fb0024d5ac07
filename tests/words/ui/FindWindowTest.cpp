/*
 * Tests the Find window over a fixture whose words are only in food, body and the hot list. It
 * covers searches in either language in any case or by whole word, View All, removed words, audio
 * lookup with a speech fallback, and the notepad of chosen words. The notepad lives in np.dbf in
 * the user data folder: it is written on close, read back on the next open(), and can be exported
 * to CSV or XLSX or printed to PDF. Tests type into controls found by name and read results
 * through frmFind's results(), side(), matchCount() and notepad(). Message, path and printer
 * answers come through fx.dialogs.
 */
#include "words/ui/frmFind.h"

#include "app/MenuFixture.h"
#include "audio/WordVoice.h"
#include "audio/ScriptedAudioBackend.h"
#include "core/util/CategoryNames.h"
#include "support/PdfFiles.h"
#include "support/TestFiles.h"
#include "support/WindowChild.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"
#include "words/CompanionTables.h"
#include "words/WordLists.h"
#include "words/ui/FindResultsModel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace L = CategoryLayout;

namespace {

// These category numbers match the stock words the fixture names p2-1 … p2-3 and p3-1, p3-2, whose
// translations read s2-… and s3-….
constexpr int Food = 2;
constexpr int Body = 3;

// The Find window over a Spanish learner whose food category holds p2-1 … p2-3 and body p3-1,
// p3-2, with a learner's word in food whose Spanish side he recorded.
class FindWindowTest : public ::testing::Test
{
protected:
    FindWindowTest()
    {
        // Every category is emptied first, so only food, body and the hot list hold words and the
        // counts below are exact.
        fx.writeAllCategories(0);
        fx.writeCategory(Food, 3);
        fx.writeCategory(Body, 2);
        fx.writeCategory(L::HotList, 2); // "p18-…": never found
        // The recording lives under the user data folder's audio directory and is stored as the
        // last field of the new word.
        recording = session.userDataFolder + QStringLiteral("/audio/food/s9.mp3");
        TestFiles::write(recording, "recorded");
        const CategoryTable food(session, QStringLiteral("food"));
        food.addWord(
            { QStringLiteral("my word"), QStringLiteral("mi palabra"), {}, {}, {}, recording });
        // These are numbered interface texts the window looks up; 369 comes back below as the only
        // row when nothing matches, and 136 as the no-printer message.
        fx.ui.setTexts({ { 96, QStringLiteral("Find") },
                         { 136, QStringLiteral("No printer") },
                         { 369, QStringLiteral("No match") } });
    }
    // The window goes in the destructor body, before any member is destroyed, so it never outlives
    // the session, fixture or audio backend it was built on.
    ~FindWindowTest() override { window.reset(); }

    // Replaces any earlier window, so a second call builds a new one that reads np.dbf afresh.
    frmFind &open()
    {
        window = std::make_unique<frmFind>(session, fx.dialogs);
        window->show();
        return *window;
    }
    template<typename T> T *control(const QString &name) const { return child<T>(*window, name); }
    void click(const QString &button) { control<QPushButton>(button)->click(); }
    // Sets whole-word on every call so an earlier search's setting never carries over. It then
    // types the text key by key into the emptied box and presses Find.
    void find(const QString &text, bool wholeWord = false)
    {
        control<QCheckBox>(QStringLiteral("chkWholeWord"))->setChecked(wholeWord);
        auto *box = control<QLineEdit>(QStringLiteral("txtFind"));
        box->clear();
        QTest::keyClicks(box, text);
        click(QStringLiteral("cmdFind"));
    }
    QString label(const QString &name) const { return control<QLabel>(name)->text(); }
    // Reads column 0 of the results model when the primary side is searched and column 1
    // otherwise, so the list holds the words in the language searched.
    QStringList shownResults() const
    {
        QStringList words;
        const auto &model = window->results();
        const int column = window->side() == WordFinder::Side::Primary ? 0 : 1;
        for (int r = 0; r < model.rowCount(); ++r)
            words << model.index(r, column).data().toString();
        return words;
    }
    QString npPath() const { return session.userDataFolder + QStringLiteral("/np.dbf"); }

    MenuFixture fx;
    Session &session = fx.session;
    ScopedAudioBackend audio;
    QString recording;
    std::unique_ptr<frmFind> window;
};

TEST_F(FindWindowTest, TwoLettersInAnyCaseFindEveryMatchAndWholeWordOnlyTheWord)
{
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Glossarion Find"));
    // "P2" matches p2-1 … p2-3 despite its case; the count label carries a trailing blank.
    find(QStringLiteral("P2"));
    EXPECT_EQ(shownResults(), (QStringList { "p2-1", "p2-2", "p2-3" }));
    EXPECT_EQ(label(QStringLiteral("lblTotalWords2")), QStringLiteral("3 "));
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdCopyNotepad"))->isEnabled());

    // Whole-word "P3-2" keeps p3-2 but not p3-1. Selecting it shows translation s3-2 and the body
    // category's default name.
    find(QStringLiteral("P3-2"), true);
    EXPECT_EQ(shownResults(), QStringList { "p3-2" });
    window->selectResult(0);
    EXPECT_EQ(label(QStringLiteral("lblTranslation")), QStringLiteral("s3-2 "));
    EXPECT_EQ(label(QStringLiteral("lblCatName")),
              QStringLiteral(" = ") + CategoryNames::defaultName(Body));

    find(QStringLiteral("p3-2 "), true); // a trailing blank finds nothing whole-word
    // The no-match text fills the only row, yet matchCount() is 0 and both copying buttons are
    // disabled.
    EXPECT_EQ(shownResults(), QStringList { "No match" });
    EXPECT_EQ(window->matchCount(), 0);
    EXPECT_EQ(label(QStringLiteral("lblTotalWords2")), QStringLiteral("0 "));
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdCopyNotepad"))->isEnabled());
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdClipboard"))->isEnabled());

    // optTheLanguage_1 searches the Spanish side, so "PALABRA" finds the learner's word, and its
    // translation is the English one.
    control<QRadioButton>(QStringLiteral("optTheLanguage_1"))->setChecked(true);
    find(QStringLiteral("PALABRA"));
    EXPECT_EQ(shownResults(), QStringList { "mi palabra" });
    window->selectResult(0);
    EXPECT_EQ(label(QStringLiteral("lblTranslation")), QStringLiteral("my word "));
    click(QStringLiteral("cmdClipboard"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("mi palabra = my word"))
        << "the chosen pair, not what was typed";

    // After View All nothing was typed; the chosen row's pair is copied.
    control<QRadioButton>(QStringLiteral("optTheLanguage_0"))->setChecked(true);
    // View All lists "my word" first, then p2-1 and p2-2, so row 2 is p2-2.
    click(QStringLiteral("cmdViewAll"));
    window->selectResult(2);
    click(QStringLiteral("cmdClipboard"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("p2-2 = s2-2"));
}

TEST_F(FindWindowTest, ViewAllListsEveryWordButTheHotListsAndAnEmptyFindAsks)
{
    open();
    // Find with an empty box asks for text instead of searching.
    click(QStringLiteral("cmdFind"));
    EXPECT_EQ(fx.dialogs.texts().value(0), QStringLiteral("Enter a word or string to search for"));
    click(QStringLiteral("cmdViewAll"));
    // View All gives the six words sorted, without the hot list's two.
    EXPECT_EQ(shownResults(), (QStringList { "my word", "p2-1", "p2-2", "p2-3", "p3-1", "p3-2" }));
    EXPECT_EQ(label(QStringLiteral("lblTotalWords2")), QStringLiteral("6 "));
    EXPECT_EQ(label(QStringLiteral("lblTotalWords")), QStringLiteral("Total Words "));

    // A removed word is found only with chkIncludeRemoved ticked. It shows Word Removed instead of
    // a category and has no audio path, so Play only reports that.
    RemovedWordsTable(session).append(QStringLiteral("gone"), QStringLiteral("ido"));
    control<QCheckBox>(QStringLiteral("chkIncludeRemoved"))->setChecked(true);
    find(QStringLiteral("gone"));
    ASSERT_EQ(shownResults(), QStringList { "gone" });
    window->selectResult(0);
    EXPECT_EQ(label(QStringLiteral("lblCatName")), QStringLiteral(" = Word Removed"));
    EXPECT_TRUE(window->currentAudioPath().isEmpty());
    click(QStringLiteral("cmdPlay"));
    EXPECT_EQ(fx.dialogs.texts().last(), QStringLiteral("No audio found for this word"));
}

TEST_F(FindWindowTest, ALearnersWordInAStockCategoryPlaysHisRecording)
{
    open();
    // The word sits in the stock food category, yet its audio path is the learner's recording,
    // which Play sends on the polled channel.
    find(QStringLiteral("my word"));
    window->selectResult(0);
    EXPECT_EQ(window->currentAudioPath(), recording);
    click(QStringLiteral("cmdPlay"));
    EXPECT_EQ(audio->played(AudioChannel::Polled), QStringList { recording });
}

TEST_F(FindWindowTest, HearWordSpeaksATranslationWithoutItsRecording)
{
    open();
    // p2-1 has no recording, so Play must produce a speech request, and parsing the played source
    // has to succeed.
    find(QStringLiteral("p2-1"));
    ASSERT_GE(window->matchCount(), 1);
    window->selectResult(0);
    click(QStringLiteral("cmdPlay")); // no stock audio is installed
    const auto spoken = SpeechRequest::fromSource(audio->played(AudioChannel::Polled).value(0));
    ASSERT_TRUE(spoken) << window->currentAudioPath().toStdString();
    // The spoken text is the translation label without its trailing blank, in the voice chosen for
    // the learning language.
    EXPECT_EQ(spoken->text + QLatin1Char(' '), label(QStringLiteral("lblTranslation")));
    EXPECT_EQ(spoken->voice, WordVoice::voiceFor(session, session.learningLanguage));
}

TEST_F(FindWindowTest, NotepadWordsAndNotesLastToTheNextOpening)
{
    open();
    // "p" matches five words: three in food and two in body; "my word" has no p, and the hot list
    // is never found.
    find(QStringLiteral("p"));
    ASSERT_EQ(window->matchCount(), 5);
    // Nine copies taken from five results, with n % 5 giving rows 0–4 then 0–3, show that the
    // notepad keeps repeated words.
    for (int n = 0; n < 9; ++n) {
        window->selectResult(n % 5);
        click(QStringLiteral("cmdCopyNotepad"));
    }
    auto *grid = control<QTableWidget>(QStringLiteral("flx1"));
    EXPECT_EQ(grid->rowCount(), 9);
    EXPECT_EQ(label(QStringLiteral("lblNotepadWords")), QStringLiteral("9"));
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QStringLiteral("Note"));
    // An edited note is trimmed of blanks at both ends, and its inner quotes survive the save and
    // reload below.
    grid->item(1, 2)->setText(QStringLiteral("  remember, \"this\"  "));
    EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("remember, \"this\""));
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdExport"))->isEnabled());
    // Closing with words in the notepad writes np.dbf; the next opening reads all nine rows and
    // the note back.
    window->close();
    ASSERT_TRUE(QFile::exists(npPath()));

    open();
    grid = control<QTableWidget>(QStringLiteral("flx1"));
    ASSERT_EQ(window->notepad().count(), 9);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("p2-1"));
    EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("remember, \"this\""));

    // Removing every word one by one, then closing, leaves no notepad.
    for (int n = 0; n < 9; ++n) {
        // Row 0 is removed nine times, and each pass takes the new first row.
        window->selectNotepadRow(0);
        ASSERT_TRUE(control<QPushButton>(QStringLiteral("cmdRemoveWord"))->isEnabled());
        click(QStringLiteral("cmdRemoveWord"));
    }
    EXPECT_EQ(window->notepad().count(), 0);
    // With no words left, Print is disabled, and closing removes np.dbf instead of keeping an
    // empty one.
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdPrint"))->isEnabled());
    EXPECT_EQ(grid->rowCount(), 7);
    window->close();
    EXPECT_FALSE(QFile::exists(npPath()));
}

TEST_F(FindWindowTest, ClearAllDeletesTheNotepadOnYes)
{
    // One stored row to clear: the No answer keeps it, while Yes empties the notepad, deletes the
    // file and disables Clear All.
    NotepadTable(npPath()).write({ { "a", "b", "c" } });
    open();
    fx.dialogs.boxAnswers.enqueue(DialogResult::No);
    click(QStringLiteral("cmdClearAll"));
    EXPECT_EQ(window->notepad().count(), 1);
    fx.dialogs.boxAnswers.enqueue(DialogResult::Yes);
    click(QStringLiteral("cmdClearAll"));
    EXPECT_EQ(window->notepad().count(), 0);
    EXPECT_FALSE(QFile::exists(npPath()));
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdClearAll"))->isEnabled());
}

TEST_F(FindWindowTest, AnUnreadableNotepadIsNamedAndKept)
{
    // A file that cannot be read opens as an empty notepad with a message naming np.dbf, and
    // closing leaves its bytes as they were.
    TestFiles::write(npPath(), "damaged");
    open();
    EXPECT_EQ(window->notepad().count(), 0);
    EXPECT_TRUE(fx.dialogs.texts().value(0).contains(QStringLiteral("np.dbf")));
    window->close();
    EXPECT_EQ(TestFiles::read(npPath()), QByteArray("damaged"));
}

TEST_F(FindWindowTest, TheNotepadExportsAsCsvOrSpreadsheetAndPrints)
{
    // The first row holds a comma and quotes to exercise CSV quoting; the second has an empty note
    // and a non-ASCII letter.
    NotepadTable(npPath()).write(
        { { QStringLiteral("one, two"), QStringLiteral("uno"), QStringLiteral("say \"hi\"") },
          { QStringLiteral("child"), QStringLiteral("niño"), {} } });
    open();
    const QString folder = fx.ui.dir.path();
    // The chosen name ends in .csv twice, yet the file written is words.csv. Fields holding a
    // comma or a quote are quoted with inner quotes doubled, the empty note stays an empty field,
    // lines end in CRLF and ñ is written as UTF-8.
    fx.dialogs.pathAnswers.enqueue(folder + QStringLiteral("/words.csv.csv"));
    click(QStringLiteral("cmdExport"));
    EXPECT_EQ(TestFiles::read(folder + QStringLiteral("/words.csv")),
              QByteArray("\"one, two\",uno,\"say \"\"hi\"\"\"\r\nchild,ni\xc3\xb1o,\r\n"));

    // A name without an extension plus the Excel filter gives words.xlsx, which reads back as two
    // rows.
    fx.dialogs.pathAnswers.enqueue(folder + QStringLiteral("/words"));
    fx.dialogs.filterAnswers.enqueue(QStringLiteral("Excel File (*.xlsx)"));
    click(QStringLiteral("cmdExport"));
    const WordLists::ReadResult sheet = WordLists::readXlsx(folder + QStringLiteral("/words.xlsx"));
    ASSERT_TRUE(sheet.ok()) << sheet.message.toStdString();
    ASSERT_EQ(sheet.words.size(), 2);
    EXPECT_EQ(sheet.words[1].secondary, QStringLiteral("niño"));

    // A folder that does not exist makes two messages appear; the last one begins with Export
    // failed and names the file.
    const int shownBefore = int(fx.dialogs.shown.size());
    fx.dialogs.pathAnswers.enqueue(folder + QStringLiteral("/missing/words.csv"));
    click(QStringLiteral("cmdExport"));
    ASSERT_EQ(fx.dialogs.shown.size(), shownBefore + 2);
    EXPECT_TRUE(fx.dialogs.shown.last().text.startsWith(QStringLiteral("Export failed")));
    EXPECT_TRUE(fx.dialogs.shown.last().text.contains(QStringLiteral("words.csv")));

    // Printing writes a PDF to the queued path with the word count in its title; without a
    // printer, text 136 is shown instead.
    fx.dialogs.printAnswers.enqueue(folder + QStringLiteral("/np.pdf"));
    click(QStringLiteral("cmdPrint"));
    const QString text = PdfFiles::text(folder + QStringLiteral("/np.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Glossarion Notepad - 2 Words")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("niño")));

    fx.dialogs.printerAvailable = false;
    click(QStringLiteral("cmdPrint"));
    EXPECT_EQ(fx.dialogs.texts().last(), QStringLiteral("No printer"));
}

TEST_F(FindWindowTest, TheMainWindowOpensItModalAndMaximised)
{
    MenuWindows windows;
    windows.set(MenuWindow::Find,
                [this](FrmMenu &menu) { frmFind::open(session, fx.dialogs, &menu); });
    FrmMenu &menu = fx.show(std::move(windows));
    bool seen = false;
    // A zero-delay timer fires only once an event loop runs. seen is checked right after
    // trigger(), so the window's own modal loop runs the timer, which inspects and closes the
    // window. ASSERT_NE there only leaves the lambda.
    QTimer::singleShot(0, [&] {
        auto *opened = visibleWindow<frmFind>();
        ASSERT_NE(opened, nullptr);
        seen = opened->isModal() && opened->isMaximized();
        opened->close();
    });
    fx.control<QAction>(QStringLiteral("mnuDictionary"))->trigger();
    EXPECT_TRUE(seen);
    // The menu stays visible behind the Find window.
    EXPECT_TRUE(menu.isVisible());
}

} // namespace
