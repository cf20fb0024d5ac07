#include "app/MenuFixture.h"
#include "study/testing/FakePauses.h"
#include "study/testing/ModalScript.h"

#include "audio/ScriptedAudioBackend.h"
#include "audio/TestSounds.h"
#include "core/dbf/Table.h"
#include "core/util/ZipArchive.h"
#include "study/testing/TestTexts.h"
#include "study/testing/ui/frmTest.h"
#include "study/testing/ui/frmTestTypeAnswer.h"
#include "study/timekeeping/TimeKeeping.h"
#include "study/ui/StudyClock.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace L = CategoryLayout;

namespace {

constexpr int Food = 2; // category index; button 1

// The main window of MenuFixture with both test windows behind its category buttons; the test
// windows wait no real time after feedback sounds.
struct TestWindows : MenuFixture
{
    TestWindows()
    {
        closer.reset(); // the script answers the modal windows instead
        setUpTestTexts(session);
    }
    // A test window has no parent and may outlive a test that ends mid-test; its study clock must
    // not tick on into the next test's session.
    ~TestWindows()
    {
        delete choice.data();
        delete typed.data();
    }

    MenuWindows openers()
    {
        MenuWindows windows;
        windows.set(MenuWindow::ChoiceTest, [this](FrmMenu &menu) {
            choice = frmTest::open(session, dialogs, &menu, std::make_unique<FakePauses>());
        });
        windows.set(MenuWindow::TypeAnswerTest, [this](FrmMenu &menu) {
            typed
                = frmTestTypeAnswer::open(session, dialogs, &menu, std::make_unique<FakePauses>());
        });
        return windows;
    }

    // Shows the main window and starts a test of the food category from its button.
    void startFromMenu()
    {
        show(openers());
        clickCategory(Food - 1);
        ASSERT_TRUE(QTest::qWaitFor([this] {
            TestEngine *e = engine();
            return e && e->run().loadedWordCount > 0;
        }));
        EXPECT_FALSE(menu->isVisible());
    }

    TestEngine *engine() const
    {
        if (choice)
            return &choice->engine();
        if (typed)
            return &typed->engine();
        return nullptr;
    }
    QWidget *window() const
    {
        return choice ? static_cast<QWidget *>(choice.data()) : typed.data();
    }
    template<typename T> T *control(const QString &name) const
    {
        return window()->findChild<T *>(name);
    }
    void click(const QString &name) { control<QPushButton>(name)->click(); }
    // The choice box that holds `text`; -1 when none does.
    int boxOf(const QString &text) const
    {
        for (int i = 0; i < 20; ++i)
            if (control<QPushButton>(QStringLiteral("cmdChoice_%1").arg(i))->text() == text)
                return i;
        return -1;
    }
    int emptyBox(int from) const
    {
        for (int i = from; i < 20; ++i)
            if (control<QPushButton>(QStringLiteral("cmdChoice_%1").arg(i))->text().isEmpty())
                return i;
        return -1;
    }
    QString right() const { return engine()->choiceText(engine()->run().currentWord); }
    // Moves on after an answer: Next Word, or Start for the next round.
    void onward()
    {
        if (control<QPushButton>(QStringLiteral("CmdNext"))->isEnabled())
            click(QStringLiteral("CmdNext"));
        else if (engine()->run().nextRoundPending)
            click(QStringLiteral("cmdStart"));
    }
    void setField(int record, int field, const QString &value, bool number = false)
    {
        dbf::Table table(tablePath(Food), dbf::OpenMode::ReadWrite, session.databaseKey);
        table.go(record);
        if (number)
            table.field(field).assignNumber(value.toInt());
        else
            table.field(field).assign(value);
    }
    bool waitClosed() const
    {
        return QTest::qWaitFor([this] { return !choice && !typed; });
    }

    ModalScript script;
    ScopedAudioBackend audio;
    QPointer<frmTest> choice;
    QPointer<frmTestTypeAnswer> typed;
};

// Each Alt-letter of a window's menu bar and buttons, with the captions that use it.
QMap<QChar, QStringList> altLetters(QWidget *window)
{
    QStringList captions;
    if (auto *main = qobject_cast<QMainWindow *>(window))
        for (const QAction *action : main->menuBar()->actions())
            captions << action->text();
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        captions << button->text();
    QMap<QChar, QStringList> letters;
    for (const QString &caption : std::as_const(captions)) {
        for (int i = 0; i + 1 < caption.size(); ++i) {
            if (caption[i] != QLatin1Char('&'))
                continue;
            if (caption[i + 1] != QLatin1Char('&'))
                letters[caption[i + 1].toLower()] << caption;
            ++i;
        }
    }
    return letters;
}

QStringList clashes(QWidget *window)
{
    QStringList found;
    const QMap<QChar, QStringList> letters = altLetters(window);
    for (auto it = letters.begin(); it != letters.end(); ++it)
        if (it.value().size() > 1)
            found << it.value().join(QLatin1String(" / "));
    return found;
}

} // namespace

TEST(TestWindows, WholeChoiceTestFromTheMainWindowAndBack)
{
    TestWindows f;
    Session &s = f.session;
    f.writeCategory(Food, 16); // enough words for a study session
    f.setField(3, L::Credits, QStringLiteral("2"), true);
    s.saveSetting(s.pairSubSection(QStringLiteral("Testing")), QStringLiteral("AutoShuffle"),
                  QStringLiteral("1"));
    s.saveSetting(s.pairSection, QStringLiteral("TkEnabled"), QStringLiteral("1"));
    s.tkTablePath = s.userDataFolder + QStringLiteral("/tk.dbf");
    TimeKeeping(s, f.dialogs).createTimeTable();
    ASSERT_NO_FATAL_FAILURE(f.startFromMenu());
    ASSERT_TRUE(f.choice);
    EXPECT_EQ(f.control<QLabel>(QStringLiteral("lblCategory"))->text(),
              f.session.currentCategoryTitle);

    f.click(QStringLiteral("cmdStart"));
    f.script.answers << QStringLiteral("yes");
    // Round 1: the second word is answered wrong.
    int asked = 0;
    while (f.choice && f.engine()->run().roundNumber == 1) {
        const TestRun &run = f.engine()->run();
        const QString wanted = ++asked == 2 ? QStringLiteral("s2-1") : f.right();
        ASSERT_NE(f.boxOf(wanted), -1);
        EXPECT_EQ(run.currentWord.sourceWord, QStringLiteral("p2-%1").arg(asked));
        f.click(QStringLiteral("cmdChoice_%1").arg(f.boxOf(wanted)));
        if (asked == 2) {
            EXPECT_EQ(f.control<QLabel>(QStringLiteral("lblResult_0"))->text(),
                      QStringLiteral("Wrong"));
        }
        f.onward();
    }
    ASSERT_TRUE(f.choice);
    EXPECT_EQ(f.engine()->run().roundNumber, 2);
    EXPECT_EQ(f.engine()->run().currentWord.sourceWord, QStringLiteral("p2-2"));
    f.click(QStringLiteral("cmdChoice_%1").arg(f.boxOf(f.right())));
    ASSERT_TRUE(f.waitClosed());

    EXPECT_EQ(f.script.messages,
              (QStringList { "Bank this word?", "End of round", "Test complete" }));
    EXPECT_TRUE(f.script.others.isEmpty()) << f.script.others.join(' ').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.menu->isVisible(); }));

    // The table on disk (shuffled after the test: looked up by word).
    const QList<CategoryTable::Word> words
        = CategoryTable(f.session, QStringLiteral("food")).readWords();
    ASSERT_EQ(words.size(), 16);
    for (const CategoryTable::Word &word : words) {
        const int n = word.primary.mid(3).toInt();
        EXPECT_EQ(word.banked, n == 3) << word.primary.toStdString();
        EXPECT_EQ(word.credits, n == 2 ? 0 : n == 3 ? 3 : 1) << word.primary.toStdString();
    }
    // Back on the main window: recounted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.cell(Food, 3) == QLatin1String("1"); }));
    EXPECT_EQ(s.openedFrom, QString()); // the shuffle took the hand-over

    // Timekeeping counted the test as a study session today.
    dbf::Table tk(s.tkTablePath, dbf::OpenMode::ReadOnly, s.databaseKey);
    ASSERT_TRUE(tk.last());
    EXPECT_EQ(tk.field(QStringLiteral("Sessions")).toInt(), 1);
}

TEST(TestWindows, ChoiceBoxesRefuseWhatIsNotAnAnswer)
{
    TestWindows f;
    f.writeCategory(Food, 7);
    ASSERT_NO_FATAL_FAILURE(f.startFromMenu());
    f.engine()->setRandom([] { return 0.999; }); // box 0 ends up empty
    f.click(QStringLiteral("cmdStart"));
    ASSERT_EQ(f.control<QPushButton>(QStringLiteral("cmdChoice_0"))->text(), QString());

    f.dialogs.shown.clear();
    const int empty = f.emptyBox(1);
    ASSERT_GT(empty, 0);
    f.click(QStringLiteral("cmdChoice_%1").arg(empty));
    ASSERT_EQ(f.dialogs.texts(), QStringList { "Select a box that contains a word" });
    EXPECT_FALSE(f.engine()->run().wordAnswered);

    // An empty box 0 asks for the answer: the word counts wrong.
    f.click(QStringLiteral("cmdChoice_0"));
    EXPECT_EQ(f.engine()->run().wrongInRound, 1);
    EXPECT_TRUE(f.control<QLabel>(QStringLiteral("lblShowAnswer"))->isVisible());

    // A second answer to the same word is refused and changes no tally.
    f.click(QStringLiteral("cmdChoice_%1").arg(f.boxOf(f.right())));
    EXPECT_EQ(f.dialogs.shown.last().title, QStringLiteral("Word Already Answered"));
    EXPECT_EQ(f.engine()->run().wrongInRound, 1);
    EXPECT_EQ(f.engine()->run().correctInRound, 0);

    // The close box asks; No keeps the test, Yes returns and writes nothing.
    f.dialogs.windowAnswers << false;
    f.choice->close();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return f.dialogs.shown.last().kind == QLatin1String("window"); }));
    QTest::qWait(20);
    ASSERT_TRUE(f.choice);
    EXPECT_TRUE(f.engine()->run().testRunning);
    EXPECT_TRUE(f.choice->clock()->isActive());
    f.dialogs.windowAnswers << true;
    f.click(QStringLiteral("cmdClose"));
    ASSERT_TRUE(f.waitClosed());
    EXPECT_TRUE(f.menu->isVisible());
    for (const CategoryTable::Word &word :
         CategoryTable(f.session, QStringLiteral("food")).readWords())
        EXPECT_EQ(word.credits, 0);
}

TEST(TestWindows, ShowChoicesCountdownAndRemoval)
{
    TestWindows f;
    f.writeCategory(Food, 3);
    f.session.saveSetting(f.session.pairSubSection(QStringLiteral("Testing")),
                          QStringLiteral("ShowChoices"), QStringLiteral("2"));
    ASSERT_NO_FATAL_FAILURE(f.startFromMenu());
    f.click(QStringLiteral("cmdStart"));
    auto *cover = f.control<QWidget>(QStringLiteral("fraCover"));
    auto *mode = f.control<QLabel>(QStringLiteral("lblMode"));
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(mode->text(), QStringLiteral("Show choices after 3 seconds"));
    for (const char *label : { "Show choices after 3 seconds", "Show choices after 2 seconds",
                               "Show choices after 1 second" }) {
        f.choice->choicesTick();
        EXPECT_EQ(mode->text(), QString::fromLatin1(label));
        EXPECT_TRUE(cover->isVisible());
    }
    f.choice->choicesTick();
    EXPECT_FALSE(cover->isVisible());

    // Removing the word on screen: confirmed, it leaves the table and goes to rem.dbf.
    f.script.answers << QStringLiteral("continue");
    ASSERT_EQ(f.engine()->run().currentWord.sourceWord, QStringLiteral("p2-1"));
    f.click(QStringLiteral("cmdRemoveWord"));
    EXPECT_EQ(f.control<QLabel>(QStringLiteral("lblResult_0"))->text(),
              QStringLiteral("Word Removed"));
    EXPECT_EQ(f.primaries(Food), (QStringList { "p2-2", "p2-3" }));
    // The next word covers the board again.
    f.click(QStringLiteral("CmdNext"));
    EXPECT_TRUE(cover->isVisible());
    f.click(QStringLiteral("cmdShowChoices"));
    EXPECT_FALSE(cover->isVisible());
}

TEST(TestWindows, TypeAnswerTestWithSpecialCharacters)
{
    TestWindows f;
    Session &s = f.session;
    s.saveSetting(s.pairSection, QStringLiteral("TestType"), QStringLiteral("typeanswer"));
    s.accentedLearning = true;
    {
        QDir().mkpath(s.programFolder + QStringLiteral("/Spanish/ads"));
        dbf::Table table
            = dbf::Table::create(s.programFolder + QStringLiteral("/Spanish/ads/adsc.dbf"),
                                 { dbf::FieldSpec { QStringLiteral("No"), 'N', 4, 0 },
                                   dbf::FieldSpec { QStringLiteral("W"), 'W', 20, 0 } },
                                 s.databaseKey);
        for (const char *c : { "á", "é", "ñ" }) {
            table.appendStart();
            table.field(2).assign(QString::fromUtf8(c));
            table.append();
        }
    }
    f.writeCategory(Food, 2);
    f.setField(1, L::Secondary, QStringLiteral("mañana"));
    ASSERT_NO_FATAL_FAILURE(f.startFromMenu());
    ASSERT_TRUE(f.typed);
    EXPECT_EQ(f.control<QPushButton>(QStringLiteral("cmdSC_2"))->text(), QStringLiteral("ñ"));
    EXPECT_FALSE(f.control<QPushButton>(QStringLiteral("cmdSC_3"))->isVisible());

    f.click(QStringLiteral("cmdStart"));
    auto *box = f.control<QLineEdit>(QStringLiteral("txtTypeAnswer"));
    QTest::keyClicks(box, QStringLiteral(" MAana "));
    box->setCursorPosition(3);
    f.click(QStringLiteral("cmdSC_2"));
    EXPECT_EQ(box->text(), QStringLiteral(" MAñana "));
    f.click(QStringLiteral("cmdEnter"));
    EXPECT_TRUE(f.engine()->run().lastAnswerRight);
    EXPECT_TRUE(box->isReadOnly());
    // Typing after the answer changes nothing until Next Word.
    QTest::keyClicks(box, QStringLiteral("x"));
    EXPECT_EQ(box->text(), QStringLiteral(" MAñana "));

    f.click(QStringLiteral("CmdNext"));
    EXPECT_TRUE(box->text().isEmpty());
    // Enter with a blank box shows the answer: wrong.
    QTest::keyClicks(box, QStringLiteral("   "));
    f.click(QStringLiteral("cmdEnter"));
    EXPECT_FALSE(f.engine()->run().lastAnswerRight);
    // End of round 1, then round 2 with the word answered wrong.
    ASSERT_EQ(f.engine()->run().testWords.size(), 1);
    EXPECT_EQ(f.script.messages, QStringList { "End of round" });
    f.click(QStringLiteral("cmdStart"));
    QTest::keyClicks(box, QStringLiteral("S2-2"));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(f.waitClosed());
    const QList<CategoryTable::Word> words = CategoryTable(s, QStringLiteral("food")).readWords();
    EXPECT_EQ(words[0].credits, 1);
    EXPECT_EQ(words[1].credits, 0);
}

TEST(TestWindows, HearWordTestPlaysTheWordAndRepeatStartsTheNextRound)
{
    TestWindows f;
    Session &s = f.session;
    s.saveSetting(s.pairSection, QStringLiteral("TestType"), QStringLiteral("hearword"));
    const QString audio = f.ui.dir.file(QStringLiteral("audio/Spanish/food"));
    QDir().mkpath(audio);
    for (const char *name : { "/f1.mp3", "/f2.mp3" })
        TestSounds::writeTone(audio + QString::fromLatin1(name), 0.3);
    f.writeCategory(Food, 2);
    ASSERT_NO_FATAL_FAILURE(f.startFromMenu());
    ASSERT_TRUE(f.choice);
    f.click(QStringLiteral("cmdStart"));

    // The target word is heard and shown; the board offers the source words.
    EXPECT_EQ(f.audio->played(AudioChannel::Quick), QStringList { audio + "/f1.mp3" });
    EXPECT_EQ(f.control<QLabel>(QStringLiteral("lblWordCroatian"))->text(), QStringLiteral("s2-1"));
    EXPECT_FALSE(f.control<QLabel>(QStringLiteral("lblWords"))->isVisible());
    ASSERT_NE(f.boxOf(QStringLiteral("p2-1")), -1);

    f.click(QStringLiteral("cmdChoice_%1").arg(f.boxOf(QStringLiteral("p2-2")))); // wrong
    f.click(QStringLiteral("cmdRepeat"));
    EXPECT_EQ(f.audio->played(AudioChannel::Quick).size(), 2); // the word again
    f.click(QStringLiteral("CmdNext"));

    // The word on screen goes onto the hot list; the main window's hot list row follows.
    f.click(QStringLiteral("cmdHotlist"));
    EXPECT_FALSE(f.control<QPushButton>(QStringLiteral("cmdHotlist"))->isEnabled());
    const QList<CategoryTable::Word> hot = CategoryTable(s, QStringLiteral("hotlist")).readWords();
    ASSERT_EQ(hot.size(), 1);
    EXPECT_EQ(hot[0].primary, QStringLiteral("p2-2"));
    EXPECT_EQ(hot[0].secAudio, audio + QStringLiteral("/f2.mp3"));
    EXPECT_EQ(f.cell(L::HotList, 1), QStringLiteral("1"));

    f.click(QStringLiteral("cmdChoice_%1").arg(f.boxOf(QStringLiteral("p2-2"))));
    EXPECT_EQ(f.script.messages, QStringList { "End of round" });
    // Between rounds the repeat button starts the next round.
    ASSERT_TRUE(f.engine()->run().nextRoundPending);
    f.click(QStringLiteral("cmdRepeat"));
    EXPECT_EQ(f.engine()->run().roundNumber, 2);
    f.click(QStringLiteral("cmdChoice_%1").arg(f.boxOf(QStringLiteral("p2-1"))));
    ASSERT_TRUE(f.waitClosed());
    EXPECT_EQ(f.script.messages, (QStringList { "End of round", "Test complete" }));
}

TEST(TestWindows, PhraseCategoryUsesTenBoxesAndNoHotList)
{
    TestWindows f;
    constexpr int FirstPhrases = 14;
    f.writeCategory(FirstPhrases, 12);
    f.show(f.openers());
    f.clickCategory(FirstPhrases - 1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return f.engine() && f.engine()->run().loadedWordCount > 0; }));
    EXPECT_EQ(f.engine()->run().loadedWordCount, 10);
    EXPECT_EQ(f.choice->clock()->idleLimit(), 60);
    f.click(QStringLiteral("cmdStart"));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(f.control<QPushButton>(QStringLiteral("cmdChoice_%1").arg(i))->isVisible(),
                  i < 10)
            << i;
    EXPECT_FALSE(f.control<QPushButton>(QStringLiteral("cmdHotlist"))->isVisible());
    EXPECT_EQ(f.emptyBox(0), 10); // ten phrases fill the ten boxes shown
}

TEST(TestWindows, TypeAnswerWarnsAboutTheKeyboardAndAMissingCharacterTable)
{
    TestWindows f;
    Session &s = f.session;
    s.saveSetting(s.pairSection, QStringLiteral("TestType"), QStringLiteral("typeanswer"));
    s.accentedLearning = true;
    s.nonLatinScript = true;
    f.writeCategory(Food, 2);
    ASSERT_NO_FATAL_FAILURE(f.startFromMenu());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.script.others.isEmpty(); }));
    EXPECT_EQ(f.script.others, QStringList { "frmWarning" });
    EXPECT_EQ(s.setting(s.pairSection, QStringLiteral("Keyboard")), QStringLiteral("True"));
    const QString missing = s.programFolder + QStringLiteral("/Spanish/ads/adsc.dbf not found");
    EXPECT_TRUE(f.dialogs.texts().contains(missing)) << f.dialogs.texts().join('|').toStdString();

    // The test works without the characters; the warning is not shown again.
    f.click(QStringLiteral("cmdStart"));
    QTest::keyClicks(f.control<QLineEdit>(QStringLiteral("txtTypeAnswer")), QStringLiteral("s2-1"));
    f.click(QStringLiteral("cmdEnter"));
    EXPECT_TRUE(f.engine()->run().lastAnswerRight);
    f.dialogs.windowAnswers << true;
    f.click(QStringLiteral("cmdClose"));
    ASSERT_TRUE(f.waitClosed());
    f.clickCategory(Food - 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.typed && f.engine()->run().loadedWordCount > 0; }));
    QTest::qWait(50);
    EXPECT_EQ(f.script.others, QStringList { "frmWarning" });
}

// Remove Word in either window: the confirmation names the languages (with colons in the choice
// window); Cancel keeps the word open for an answer, Continue removes it.
TEST(TestWindows, RemoveWordInEitherWindow)
{
    const struct
    {
        const char *testType;
        const char *title;
    } cases[] = { { "multiplechoice", "English:" }, { "typeanswer", "English" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.testType);
        TestWindows f;
        Session &s = f.session;
        s.saveSetting(s.pairSection, QStringLiteral("TestType"), QString::fromLatin1(c.testType));
        f.writeCategory(Food, 3);
        ASSERT_NO_FATAL_FAILURE(f.startFromMenu());
        f.click(QStringLiteral("cmdStart"));
        const QString asked = f.engine()->run().currentWord.sourceWord;

        f.script.answers << QStringLiteral("cancel");
        f.click(QStringLiteral("cmdRemoveWord"));
        EXPECT_EQ(f.script.removalTitles, QStringList { QString::fromLatin1(c.title) });
        EXPECT_EQ(f.primaries(Food).size(), 3);
        EXPECT_FALSE(f.engine()->run().wordAnswered);
        EXPECT_TRUE(f.control<QPushButton>(QStringLiteral("cmdRemoveWord"))->isEnabled());

        f.script.answers << QStringLiteral("continue");
        f.click(QStringLiteral("cmdRemoveWord"));
        EXPECT_EQ(f.control<QLabel>(QStringLiteral("lblResult_0"))->text(),
                  QStringLiteral("Word Removed"));
        EXPECT_FALSE(f.primaries(Food).contains(asked));
        EXPECT_FALSE(f.control<QPushButton>(QStringLiteral("cmdRemoveWord"))->isEnabled());
        EXPECT_FALSE(f.control<QPushButton>(QStringLiteral("cmdHotlist"))->isEnabled());

        f.dialogs.windowAnswers << true;
        f.click(QStringLiteral("cmdClose"));
        ASSERT_TRUE(f.waitClosed());
    }
}

namespace {

// Real waits (a local event loop) in which something happens once, the way the learner's close
// box or a timer arrives while the engine waits after a feedback sound.
struct InterruptedPauses : TestPauses
{
    std::function<void()> during;
    int waits = 0;
    void pause(int) override { wait(); }
    void untilQuiet(int) override { wait(); }
    void wait()
    {
        ++waits;
        if (auto happen = std::exchange(during, {}))
            happen();
        EventLoopPauses().pause(60);
    }
};

} // namespace

// The close box while the engine waits after the wrong-answer sound: the answer is finished
// first, then the learner is asked; the window goes only after its handlers have returned.
TEST(TestWindows, CloseBoxDuringThePauseAfterAnAnswer)
{
    for (const bool yes : { false, true }) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        TestWindows f;
        Session &s = f.session;
        s.saveSetting(s.userSection(QStringLiteral("General\\Sounds")), QStringLiteral("Enabled"),
                      QStringLiteral("1"));
        f.writeCategory(Food, 3);
        auto owned = std::make_unique<InterruptedPauses>();
        InterruptedPauses *pauses = owned.get();
        MenuWindows windows;
        windows.set(MenuWindow::ChoiceTest, [&](FrmMenu &menu) {
            f.choice = frmTest::open(s, f.dialogs, &menu, std::move(owned));
        });
        f.show(windows);
        f.clickCategory(Food - 1);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return f.engine() && f.engine()->run().loadedWordCount > 0; }));
        f.click(QStringLiteral("cmdStart"));

        pauses->during = [&] {
            f.dialogs.windowAnswers << yes;
            f.choice->close();
        };
        const int before = int(f.dialogs.shown.size());
        QPointer<frmTest> window = f.choice;
        f.click(QStringLiteral("cmdChoice_%1").arg(f.boxOf(QStringLiteral("s2-2")))); // wrong
        ASSERT_EQ(pauses->waits, 1);
        // The answer went through whole, and the window outlived its own handler.
        ASSERT_TRUE(window);
        EXPECT_EQ(window->engine().run().wrongInRound, 1);
        EXPECT_TRUE(window->findChild<QPushButton *>(QStringLiteral("CmdNext"))->isEnabled());
        EXPECT_EQ(f.dialogs.shown.size(), before); // not asked inside the answer

        // Then the close box is answered.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.dialogs.shown.size() > before; }));
        EXPECT_EQ(f.dialogs.shown.last().kind, QStringLiteral("window"));
        if (yes) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window; }));
            EXPECT_TRUE(f.menu->isVisible());
        } else {
            QTest::qWait(30);
            ASSERT_TRUE(window);
            EXPECT_TRUE(window->engine().run().testRunning);
            // The test goes on, and a later close asks again.
            f.dialogs.windowAnswers << true;
            window->findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window; }));
        }
    }
}

// The banking question closed with Escape is a No, also after a message window that was
// answered OK (a word already on the hot list).
TEST(TestWindows, BankingQuestionClosedWithoutAnAnswerBanksNothing)
{
    TestWindows f;
    f.writeCategory(Food, 1);
    f.setField(1, L::Credits, QStringLiteral("2"), true);
    ASSERT_NO_FATAL_FAILURE(f.startFromMenu());
    f.click(QStringLiteral("cmdStart"));
    f.choice->hotlist();
    f.choice->hotlist(); // already there: OK
    ASSERT_EQ(f.dialogs.texts().last(), QStringLiteral("Already on the hot list"));

    f.script.answers << QStringLiteral("close");
    f.click(QStringLiteral("cmdChoice_%1").arg(f.boxOf(f.right())));
    ASSERT_TRUE(f.waitClosed());
    EXPECT_EQ(f.script.messages, (QStringList { "Bank this word?", "Test complete" }));
    const QList<CategoryTable::Word> words
        = CategoryTable(f.session, QStringLiteral("food")).readWords();
    ASSERT_EQ(words.size(), 1);
    EXPECT_FALSE(words[0].banked);
    EXPECT_EQ(words[0].credits, 3);
}

// A word with an ampersand is shown on its box as it is written, gives the box no Alt key, and
// is the right answer when clicked.
TEST(TestWindows, ChoiceBoxShowsAnAmpersandAsWritten)
{
    TestWindows f;
    f.writeCategory(Food, 2);
    f.setField(1, L::Secondary, QStringLiteral("R&B"));
    ASSERT_NO_FATAL_FAILURE(f.startFromMenu());
    f.click(QStringLiteral("cmdStart"));
    const int index = int(f.engine()->board().indexOf(QStringLiteral("R&B")));
    ASSERT_GE(index, 0);
    auto *box = f.control<QPushButton>(QStringLiteral("cmdChoice_%1").arg(index));
    EXPECT_TRUE(box->shortcut().isEmpty()) << box->shortcut().toString().toStdString();
    box->click();
    EXPECT_TRUE(f.engine()->run().lastAnswerRight);
    EXPECT_EQ(f.engine()->run().correctInRound, 1);
}

// The first test ever shows its tip once, also when the window is resized while the tip is up
// (the desktop maximising the window after it has been shown).
TEST(TestWindows, FirstTestTipOnceThoughTheWindowResizesUnderIt)
{
    TestWindows f;
    Session &s = f.session;
    s.saveSetting(s.userSection(QStringLiteral("General\\Tips")), QStringLiteral("FirstTest"),
                  QStringLiteral("0"));
    f.writeCategory(Food, 2);
    bool resized = false;
    f.script.whileOtherIsUp = [&](QDialog *modal) {
        if (resized || !f.choice || modal->metaObject()->className() != QByteArray("frmTip"))
            return;
        resized = true;
        f.choice->resize(f.choice->size() + QSize(40, 30));
        QTest::qWait(20); // the new layout is handled while the tip is up
    };
    ASSERT_NO_FATAL_FAILURE(f.startFromMenu());
    ASSERT_TRUE(QTest::qWaitFor([&] { return resized; }));
    QTest::qWait(50);
    EXPECT_EQ(f.script.others, QStringList { "frmTip" });
    EXPECT_EQ(
        s.setting(s.userSection(QStringLiteral("General\\Tips")), QStringLiteral("FirstTest")),
        QStringLiteral("1"));
}

// A test from the keyboard alone: a category button takes the focus, the arrow keys move on,
// Enter or Space starts the test; after Start and after Next Word the focus is on the first
// choice box (the answer box when the answer is typed), never on a button the learner did not
// aim at; no Alt-letter is used twice.
TEST(TestWindows, TheKeyboardAloneRunsATest)
{
    for (const bool typed : { false, true }) {
        SCOPED_TRACE(typed ? "type the answer" : "multiple choice");
        TestWindows f;
        Session &s = f.session;
        if (typed)
            s.saveSetting(s.pairSection, QStringLiteral("TestType"), QStringLiteral("typeanswer"));
        f.writeCategory(Food, 4);
        f.show(f.openers());
        EXPECT_TRUE(clashes(f.menu.get()).isEmpty())
            << clashes(f.menu.get()).join(QLatin1Char('\n')).toStdString();
        auto *first = f.MenuFixture::control<QPushButton>(QStringLiteral("cmdCategory_0"));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Down);
        QWidget *focused = f.menu->focusWidget();
        ASSERT_EQ(focused, f.MenuFixture::control<QPushButton>(QStringLiteral("cmdCategory_1")));
        QTest::keyClick(focused, Qt::Key_Down);
        QTest::keyClick(f.menu->focusWidget(), Qt::Key_Up);
        ASSERT_EQ(f.menu->focusWidget(), focused);
        QTest::keyClick(focused, typed ? Qt::Key_Space : Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            TestEngine *e = f.engine();
            return e && e->run().loadedWordCount > 0;
        }));
        QWidget *window = f.window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));

        const QString answerBox
            = typed ? QStringLiteral("txtTypeAnswer") : QStringLiteral("cmdChoice_0");
        // An Alt-letter clicks its button after a short show of the press.
        QTest::keySequence(window->windowHandle(), QKeySequence(Qt::ALT | Qt::Key_S));
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.engine()->run().testRunning; }));
        EXPECT_EQ(window->focusWidget()->objectName(), answerBox);
        EXPECT_TRUE(clashes(window).isEmpty())
            << clashes(window).join(QLatin1Char('\n')).toStdString();

        for (int word = 1; word <= 2; ++word) {
            SCOPED_TRACE(word);
            if (typed) {
                QTest::keyClicks(window->focusWidget(), f.engine()->run().currentWord.targetWord);
                QTest::keyClick(window->focusWidget(), Qt::Key_Return);
            } else {
                QTest::keySequence(window->windowHandle(), QKeySequence(Qt::ALT | Qt::Key_A));
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.engine()->run().wordAnswered; }));
            EXPECT_EQ(window->focusWidget()->objectName(), QStringLiteral("CmdNext"));
            QTest::keyClick(window->focusWidget(), Qt::Key_Return);
            ASSERT_FALSE(f.engine()->run().wordAnswered);
            EXPECT_EQ(window->focusWidget()->objectName(), answerBox);
        }
        EXPECT_TRUE(f.engine()->run().testRunning);
    }
}

// A learner's word, a category's name and a message are shown as written, never as markup.
TEST(TestWindows, TextThatLooksLikeMarkupIsShownAsWritten)
{
    TestWindows f;
    const QString word = QStringLiteral("<b>x</b>");
    f.writeCategory(Food, 2);
    f.setField(1, L::Primary, word);
    ASSERT_NO_FATAL_FAILURE(f.startFromMenu());
    f.click(QStringLiteral("cmdStart"));
    ASSERT_EQ(f.engine()->run().currentWord.sourceWord, word);
    const QList<QLabel *> showing = f.window()->findChildren<QLabel *>();
    const auto shown = std::find_if(showing.begin(), showing.end(), [&](const QLabel *label) {
        return label->isVisible() && label->text().contains(word);
    });
    ASSERT_NE(shown, showing.end());
    EXPECT_EQ((*shown)->textFormat(), Qt::PlainText) << (*shown)->objectName().toStdString();
    for (QWidget *window : { f.window(), static_cast<QWidget *>(f.menu.get()) })
        for (const QLabel *label : window->findChildren<QLabel *>())
            EXPECT_NE(label->textFormat(), Qt::AutoText) << label->objectName().toStdString();
}

// The picture's place is kept whether a word has a picture or not: the choice board and the
// answer box stay under the mouse from one word to the next.
TEST(TestWindows, NothingMovesWhenAPictureComes)
{
    for (const char *type : { "multiplechoice", "typeanswer" }) {
        SCOPED_TRACE(type);
        TestWindows f;
        Session &s = f.session;
        s.saveSetting(s.pairSection, QStringLiteral("TestType"), QString::fromLatin1(type));
        f.writeCategory(Food, 4);
        f.setField(2, L::Image, QStringLiteral("pic"));
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "JPG"));
        ASSERT_TRUE(QDir().mkpath(s.programParent + QStringLiteral("/images")));
        ZipArchive zip;
        ASSERT_TRUE(
            zip.create(s.programParent + QStringLiteral("/images/food.zip"), s.archivePassword));
        ASSERT_TRUE(zip.addData(QStringLiteral("pic.jpg"), jpeg));
        ASSERT_TRUE(zip.close());

        ASSERT_NO_FATAL_FAILURE(f.startFromMenu());
        QWidget *window = f.window();
        const QString steady
            = f.choice ? QStringLiteral("fraChoice") : QStringLiteral("txtTypeAnswer");
        const QStringList watched = { steady, QStringLiteral("cmdAnswer"),
                                      QStringLiteral("fraDetails"), QStringLiteral("cmdClose") };
        // Where the watched controls are once the window has laid itself out.
        const auto places = [&] {
            QTest::qWait(100);
            QStringList rects;
            for (const QString &name : watched) {
                const QWidget *w = f.control<QWidget>(name);
                const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
                rects << QStringLiteral("%1 %2,%3 %4x%5")
                             .arg(name)
                             .arg(r.x())
                             .arg(r.y())
                             .arg(r.width())
                             .arg(r.height());
            }
            return rects.join(QLatin1String("; ")).toStdString();
        };
        const auto answer = [&] {
            if (f.choice)
                f.click(QStringLiteral("cmdChoice_%1").arg(f.boxOf(f.right())));
            else
                f.click(QStringLiteral("cmdAnswer"));
            f.onward();
        };
        // A screen as large as a learner's, so that the window is not squeezed below its size.
        window->showNormal();
        window->resize(1366, 768);
        auto *frame = f.control<QWidget>(QStringLiteral("fraImage"));
        auto *picture = f.control<QLabel>(QStringLiteral("imgWord"));
        // Word 1 has no picture and none was shown before; word 2 has one; word 3 has none.
        f.click(QStringLiteral("cmdStart"));
        ASSERT_EQ(f.engine()->run().currentWord.sourceWord, QStringLiteral("p2-1"));
        EXPECT_FALSE(frame->isVisible());
        const std::string first = places();
        answer();
        ASSERT_EQ(f.engine()->run().currentWord.sourceWord, QStringLiteral("p2-2"));
        ASSERT_TRUE(frame->isVisible());
        ASSERT_FALSE(picture->pixmap().isNull());
        EXPECT_EQ(places(), first);
        answer();
        ASSERT_EQ(f.engine()->run().currentWord.sourceWord, QStringLiteral("p2-3"));
        EXPECT_FALSE(frame->isVisible());
        EXPECT_EQ(places(), first);
    }
}

// Under another interface language the type-the-answer window's hot-list button keeps the
// caption the engine gives it; text 9 is the screen-size message.
TEST(TestWindows, HotListButtonKeepsItsCaptionUnderAnotherInterfaceLanguage)
{
    TestWindows f;
    Session &s = f.session;
    s.saveSetting(s.pairSection, QStringLiteral("TestType"), QStringLiteral("typeanswer"));
    s.primaryLanguage = QStringLiteral("Spanish");
    const QString screen = QStringLiteral("Glossarion needs a screen at least 800 pixels wide.");
    s.interfaceTexts[0][9] = screen;
    f.writeCategory(Food, 2);
    ASSERT_NO_FATAL_FAILURE(f.startFromMenu());
    ASSERT_TRUE(f.typed);
    auto *hotlist = f.control<QPushButton>(QStringLiteral("cmdHotlist"));
    EXPECT_NE(hotlist->text(), screen);
    f.click(QStringLiteral("cmdStart"));
    EXPECT_EQ(hotlist->text(), QStringLiteral("Add to &Hotlist"));
}
