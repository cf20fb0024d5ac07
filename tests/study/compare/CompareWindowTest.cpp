/*
 * Drives the frmCompare window through its named child widgets, with category tables and tone
 * files written beforehand and the window opened over a plain main window. Tests click buttons and
 * step Timer1 (recording) and Timer2 (playback) by invoking timeout directly, so each call
 * advances exactly one step without real waiting. Results are checked against the scripted audio
 * backend's played list, files on disk, the compared flags in the category tables, labels, grid
 * cells and the stored count table. Tests that record from a device skip when no sound server is
 * present.
 */
#include "study/compare/frmCompare.h"

#include "app/MenuFixture.h"
#include "audio/AudioPaths.h"
#include "audio/ScriptedAudioBackend.h"
#include "audio/TestSounds.h"
#include "audio/WordVoice.h"
#include "audio/ui/SoundServer.h"
#include "core/dbf/Table.h"
#include "study/compare/CompareWords.h"
#include "support/TestFiles.h"
#include "support/WindowChild.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"
#include "words/WordMedia.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace L = CategoryLayout;
using Side = WordMedia::Side;

namespace {

// One row for writeWords; compared and custom become Yes/No in the table, and a non-empty
// primAudio also sets PrimRecorded to Yes.
struct TestWord
{
    QString primary;
    QString secondary;
    bool compared = false;
    bool custom = false;
    QString primAudio = {}; // recorded when not empty
    int audioNo = -1; // the word's position when -1
};

struct CompareTest : ::testing::Test
{
    CompareTest()
    {
        // Texts looked up by number; tests compare against these strings, and 182 and 297 show up
        // verbatim in the error message expected by the missing-table test.
        fx.ui.setTexts({ { 7, "About" },
                         { 67, "Done" },
                         { 177, "No sound card was found" },
                         { 182, "t182" },
                         { 279, "There are no recordings to delete" },
                         { 297, "t297" },
                         { 361, "Recorded" },
                         { 509, "Say the word now, then press OK" },
                         { 511, "Listen to the word" } });
    }
    // QPointer yields null once the window is already gone, and deleting null does nothing, so
    // this works whether or not the test deleted the window itself.
    ~CompareTest() override { delete window.data(); }

    frmCompare &open()
    {
        // Parented to mainWindow so tests can check that the main window stays visible.
        window = new frmCompare(s, fx.dialogs, &mainWindow);
        window->show();
        return *window;
    }

    template<typename T> T *get(const QString &name) const { return child<T>(*window, name); }
    QString label(const QString &name) const { return get<QLabel>(name)->text(); }
    QTimer *timer(const QString &name) const { return get<QTimer>(name); }
    // Emits timeout synchronously, so one call is one timer step.
    void fire(const QString &name) const { QMetaObject::invokeMethod(timer(name), "timeout"); }
    void click(const QString &name) const { get<QAbstractButton>(name)->click(); }
    bool enabled(const QString &name) const { return get<QWidget>(name)->isEnabled(); }
    bool shown(const QString &name) const { return !get<QWidget>(name)->isHidden(); }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = get<QTableWidget>("flx1")->item(row, column);
        // Empty cells have no item; they read as an empty string.
        return item ? item->text() : QString();
    }

    void writeWords(int index, const QList<TestWord> &words)
    {
        // The table is created afresh, and records are numbered from 1 in list order.
        dbf::Table table
            = dbf::Table::create(fx.tablePath(index), L::categoryTable(), s.databaseKey);
        int n = 0;
        for (const TestWord &word : words) {
            ++n;
            table.appendStart();
            table.field(L::WordNo).assignNumber(n);
            // A negative audioNo stands for the word's position; an explicit 0 or shared number
            // lets tests build imported or colliding words.
            table.field(L::AudioNo).assignNumber(word.audioNo < 0 ? n : word.audioNo);
            table.field(L::Primary).assign(word.primary);
            table.field(L::Secondary).assign(word.secondary);
            table.field(L::Banked).assign(L::No);
            table.field(L::Custom).assign(word.custom ? L::Yes : L::No);
            table.field(L::PrimRecorded).assign(word.primAudio.isEmpty() ? L::No : L::Yes);
            table.field(L::SecRecorded).assign(L::No);
            table.field(L::PrimAudio).assign(word.primAudio);
            table.field(L::Compared).assign(word.compared ? L::Yes : L::No);
            table.append();
        }
    }
    // `count` stock words of category `index`, the first `compared` of them compared, with their
    // stock audio in both languages.
    void writeStockWords(int index, int count, int compared = 0)
    {
        QList<TestWord> words;
        for (int n = 1; n <= count; ++n)
            words.append(
                { QStringLiteral("p%1").arg(n), QStringLiteral("s%1").arg(n), n <= compared });
        writeWords(index, words);
        for (int n = 1; n <= count; ++n)
            for (const Side side : { Side::Primary, Side::Secondary })
                sound(stock(index, n, side));
    }
    QString stock(int index, int n, Side side) const
    {
        const L::Category &category = L::byIndex(index);
        return WordMedia::stockAudioPath(s, category.tag, category.audioPrefix, n, side);
    }
    QString own(int index, int n) const
    {
        return AudioPaths::compareRecording(s, L::byIndex(index).tag, n);
    }
    static QString sound(const QString &path)
    {
        // The folder is made first because the tone is written to a path whose directory may not
        // exist yet.
        QDir().mkpath(QFileInfo(path).path());
        TestSounds::writeTone(path, 0.05);
        return path;
    }
    QStringList comparedFlags(int index) const
    {
        QStringList flags;
        // Flags come from the table on disk in record order, so they reflect what the window
        // saved.
        for (const CategoryTable::Word &word : CategoryTable(s, L::byIndex(index).tag).readWords())
            flags << (word.compared ? "Yes" : "No");
        return flags;
    }
    qint64 storedCount(int position) const
    {
        dbf::Table table(CompareWords::countTablePath(s), dbf::OpenMode::ReadOnly, s.databaseKey);
        // The count table holds one record, and category position p is in field p + 1, so category
        // 1 is position 0 in field 1; -1 means the table has no record.
        return table.first() ? table.field(position + 1).toInt() : -1;
    }

    MenuFixture fx;
    Session &s = fx.session;
    ScopedAudioBackend audio;
    QWidget mainWindow;
    QPointer<frmCompare> window;
};

TEST_F(CompareTest, RecordingTwoWordsForRealSavesAndCountsThem)
{
    SKIP_WITHOUT_SOUND_SERVER();
    // Records from the sound server's "sine" input so the saved files contain a tone with a
    // measurable peak.
    s.micDevice = SoundServer::inputIndex("sine");
    writeStockWords(1, 3);
    writeStockWords(3, 2, 1);
    open();
    // Category 1 has three words and none compared; the total of 1 comes from category 3's one
    // compared word.
    EXPECT_EQ(label("lblTotalWords"), "3");
    EXPECT_EQ(label("lblRecordedTotal"), "1");

    click("cmdRecord");
    // Clicking Record plays word 1's learning-language reference at once, before any Timer1 step.
    EXPECT_EQ(audio->played(AudioChannel::Polled), QStringList { stock(1, 1, Side::Secondary) });
    EXPECT_EQ(label("lblWord"), "s1");
    EXPECT_FALSE(shown("cmdOk"));
    // These controls stay locked while a session runs.
    for (const char *off : { "cmbCategories", "cmbStartWord", "cmdStartAgain", "cmdRecord" })
        EXPECT_FALSE(enabled(off)) << off;
    // Each pass is one word: a Timer1 step shows OK and the prompt, the real wait lets audio be
    // captured, and OK moves on. After two words the label shows s3.
    for (int word = 1; word <= 2; ++word) {
        fire("Timer1");
        ASSERT_TRUE(shown("cmdOk")) << fx.dialogs.texts().join('|').toStdString();
        EXPECT_EQ(label("lblInstruction"), "Say the word now, then press OK");
        QTest::qWait(700);
        click("cmdOk");
    }
    EXPECT_EQ(label("lblWord"), "s3");
    click("cmdStop");

    for (int n = 1; n <= 2; ++n) {
        const TestSounds::Decoded decoded = TestSounds::decode(own(1, n));
        ASSERT_TRUE(decoded.opened) << n;
        EXPECT_EQ(decoded.sampleRate, 44100);
        EXPECT_GT(decoded.peak, 0.25);
    }
    // Word 3 was never confirmed with OK, so it has no file.
    EXPECT_FALSE(QFile::exists(own(1, 3)));
    EXPECT_EQ(comparedFlags(1), (QStringList { "Yes", "Yes", "No" }));
    EXPECT_EQ(cell(0, 4), "Yes");
    EXPECT_EQ(label("lblRecordedCategory"), "2");
    // The total of 3 is 2 from category 1 plus 1 from category 3.
    EXPECT_EQ(label("lblRecordedTotal"), "3");
    EXPECT_EQ(storedCount(0), 2);
    EXPECT_TRUE(enabled("cmbCategories"));

    // Recording word 1 again replaces its file; the counts stay.
    const QByteArray first = TestFiles::read(own(1, 1));
    click("cmdRecord");
    fire("Timer1");
    QTest::qWait(400);
    click("cmdOk");
    click("cmdStop");
    EXPECT_NE(TestFiles::read(own(1, 1)), first);
    EXPECT_EQ(label("lblRecordedCategory"), "2");
    EXPECT_EQ(storedCount(0), 2);

    // Stop before OK keeps the recording the word had.
    const QByteArray second = TestFiles::read(own(1, 2));
    // Index 1 makes word 2 the start word.
    get<QComboBox>("cmbStartWord")->setCurrentIndex(1);
    click("cmdRecord");
    fire("Timer1");
    QTest::qWait(400);
    click("cmdStop");
    EXPECT_EQ(TestFiles::read(own(1, 2)), second);
    EXPECT_EQ(comparedFlags(1), (QStringList { "Yes", "Yes", "No" }));
    // Hidden files are listed too, so a leftover partial file from the stopped take would show
    // here.
    EXPECT_EQ(QDir(QFileInfo(own(1, 1)).path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList { "1.mp3", "2.mp3" }));
}

TEST_F(CompareTest, ImportedWordsEachRecordIntoTheirOwnFileAndPlayItBack)
{
    SKIP_WITHOUT_SOUND_SERVER();
    s.micDevice = SoundServer::inputIndex("sine");
    // Imported words carry audio number 0; two others share number 7.
    writeWords(15,
               { { "kiwi", "el kiwi", false, true, {}, 0 },
                 { "lime", "la lima", false, true, {}, 0 },
                 { "fig", "el higo", false, true, {}, 0 },
                 { "pear", "la pera", false, true, {}, 7 },
                 { "plum", "la ciruela", false, true, {}, 7 } });
    open();
    // Combo index 14 is category 15; combo indexes are one less than category numbers.
    get<QComboBox>("cmbCategories")->setCurrentIndex(14);
    click("cmdRecord");
    for (int word = 1; word <= 5; ++word) {
        fire("Timer1");
        ASSERT_TRUE(shown("cmdOk")) << word << fx.dialogs.texts().join('|').toStdString();
        // Word 2 records for 1200 ms against 300 ms for the others, so its file is clearly longer;
        // playback later uses that to tell whose recording was heard.
        QTest::qWait(word == 2 ? 1200 : 300);
        click("cmdOk");
    }
    EXPECT_EQ(comparedFlags(15), (QStringList(5, "Yes")));
    EXPECT_EQ(label("lblRecordedCategory"), "5");

    // Word number 0 is used only to get the category's recordings folder.
    const QString folder = QFileInfo(own(15, 0)).path();
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files.size(), 5) << files.join(' ').toStdString();
    // Neither the shared audio number 7 nor the imported 0 is used directly as a file name.
    EXPECT_FALSE(files.contains("0.mp3"));
    EXPECT_FALSE(files.contains("7.mp3"));

    // Playback hears each word's own recording: the second word's is the long one.
    audio->playingPolls = -1;
    click("cmdPlay");
    // Ten steps cover five reference-and-own pairs.
    for (int tick = 0; tick < 10; ++tick)
        fire("Timer2");
    QStringList heard;
    // Only files in the recordings folder count; references from the other category folders are
    // dropped.
    for (const QString &path : audio->played(AudioChannel::Polled))
        if (path.startsWith(folder))
            heard << path;
    ASSERT_EQ(heard.size(), 5);
    EXPECT_EQ(QSet<QString>(heard.begin(), heard.end()).size(), 5);
    QList<double> lengths;
    for (const QString &path : heard)
        lengths << double(TestSounds::decode(path).frames);
    // Lengths are in decoded frames, and the 1.5 factor leaves a margin around the 4:1 recording
    // times.
    EXPECT_GT(lengths.at(1), 1.5 * lengths.at(0));
    EXPECT_GT(lengths.at(1), 1.5 * lengths.at(2));
}

TEST_F(CompareTest, PlaybackGivesEachItemOneGapAndLeavesAMissingRecordingSilent)
{
    // All three words are compared, but only words 1 and 3 get own recordings, so word 2's slot
    // has nothing to play.
    writeStockWords(1, 3, 3);
    sound(own(1, 1));
    sound(own(1, 3));
    audio->playingPolls = -1; // every item plays until the next tick cuts it
    open();
    // A gap index gives index + 1 seconds: index 2 here gives the 3000 ms interval checked below.
    get<QComboBox>("cmbGap_1")->setCurrentIndex(2);

    click("cmdPlay");
    EXPECT_EQ(timer("Timer2")->interval(), 3000);
    EXPECT_TRUE(timer("Timer2")->isActive());
    EXPECT_TRUE(timer("tmrTK")->isActive()) << "the study clock runs while playing";
    for (const char *off : { "cmbCategories", "cmbStartWord", "cmdStartAgain", "cmdPlay" })
        EXPECT_FALSE(enabled(off)) << off;
    EXPECT_FALSE(get<QAction>("mnuDeleteAll")->isEnabled());
    EXPECT_FALSE(shown("cmdClose"));

    QStringList words;
    // Six steps are ref1, own1, ref2, the empty slot for own2, ref3 and own3; the word label stays
    // on each word for two steps.
    for (int tick = 0; tick < 6; ++tick) {
        fire("Timer2");
        words << label("lblWord");
        if (tick == 3)
            EXPECT_EQ(audio->state(AudioChannel::Polled), PlayState::Closed)
                << "the reference before a missing recording is cut and nothing plays";
    }
    // Five paths rather than six, since word 2's missing recording is skipped.
    EXPECT_EQ(audio->played(AudioChannel::Polled),
              (QStringList { stock(1, 1, Side::Secondary), own(1, 1), stock(1, 2, Side::Secondary),
                             stock(1, 3, Side::Secondary), own(1, 3) }));
    EXPECT_EQ(words, (QStringList { "s1", "s1", "s2", "s2", "s3", "s3" }));

    // A seventh step finds nothing left and ends the session.
    fire("Timer2");
    EXPECT_FALSE(timer("Timer2")->isActive());
    EXPECT_FALSE(timer("tmrTK")->isActive()) << "the natural end stops the study clock";
    EXPECT_TRUE(enabled("cmdStartAgain"));
    EXPECT_TRUE(enabled("cmdPlay"));
    EXPECT_TRUE(shown("cmdClose"));
    EXPECT_EQ(label("lblInstruction"), "All Words Recorded");
}

TEST_F(CompareTest, LearnersOwnWordIsHeardOnlyInTheLanguageSaid)
{
    // The learner's own primary-language recording of word 1 in category 15.
    const QString primary
        = sound(WordMedia::recordingPath(s, L::byIndex(15).tag, 1, Side::Primary));
    writeWords(15, { { "own word", "palabra", false, true, primary } });

    // With primaryFirst false, the primary text is the one said, so the reference is the learner's
    // own recording.
    s.primaryFirst = false;
    open();
    get<QComboBox>("cmbCategories")->setCurrentIndex(14);
    EXPECT_EQ(cell(0, 2), "own word");
    click("cmdRecord");
    EXPECT_EQ(audio->played(AudioChannel::Polled), QStringList { primary });
    window->close();
    delete window.data();

    // Said in the learning language, the word has no recording: the synthetic voice says it.
    s.primaryFirst = true;
    // Plays are counted before reopening so only the new window's plays are compared.
    qsizetype heard = audio->played(AudioChannel::Polled).size();
    open();
    EXPECT_EQ(get<QComboBox>("cmbCategories")->currentIndex(), 14) << "LastCategory";
    EXPECT_EQ(cell(0, 2), "palabra");
    click("cmdRecord");
    ASSERT_EQ(audio->played(AudioChannel::Polled).size(), heard + 1);
    // This reference is a speech request rather than a file, and it carries the secondary text.
    const auto spoken = SpeechRequest::fromSource(audio->played(AudioChannel::Polled).last());
    ASSERT_TRUE(spoken);
    EXPECT_EQ(spoken->text, QStringLiteral("palabra"));
    EXPECT_NE(label("lblInstruction"), "Audio File Not Found");
    window->close();
    delete window.data();

    // Without the voice there is no reference to hear.
    WordVoice::save(s, { false, 175, 50 });
    heard = audio->played(AudioChannel::Polled).size();
    open();
    click("cmdRecord");
    // No reference is played, and the window reports the missing audio instead.
    EXPECT_EQ(audio->played(AudioChannel::Polled).size(), heard);
    EXPECT_EQ(label("lblInstruction"), "Audio File Not Found");
}

TEST_F(CompareTest, DeleteAllClearsTheCategoryOnly)
{
    // Category 1 has three compared words with own files, and category 2 has two compared words
    // but one file; the total of 5 comes from the flags.
    writeStockWords(1, 3, 3);
    writeStockWords(2, 2, 2);
    for (int n = 1; n <= 3; ++n)
        sound(own(1, n));
    sound(own(2, 1));
    open();
    EXPECT_EQ(label("lblRecordedTotal"), "5");
    EXPECT_EQ(label("lblInstruction"), "All words recorded");

    // The queued false answers the confirmation, so nothing is deleted.
    fx.dialogs.windowAnswers.enqueue(false);
    click("cmdStartAgain");
    EXPECT_EQ(comparedFlags(1), (QStringList { "Yes", "Yes", "Yes" })) << "No keeps everything";

    fx.dialogs.windowAnswers.enqueue(true);
    click("cmdStartAgain");
    EXPECT_EQ(fx.dialogs.shown.last().text,
              "Are you sure you want to delete all recordings in this category");
    EXPECT_EQ(comparedFlags(1), (QStringList { "No", "No", "No" }));
    EXPECT_EQ(cell(2, 4), "No");
    // Category 1's recordings folder is emptied, while category 2's file is left.
    EXPECT_TRUE(QDir(QFileInfo(own(1, 1)).path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QFile::exists(own(2, 1)));
    EXPECT_EQ(label("lblRecordedCategory"), "0");
    EXPECT_EQ(label("lblRecordedTotal"), "2");
    EXPECT_EQ(storedCount(0), 0);

    fx.dialogs.shown.clear();
    // No answer is queued; with nothing to delete, only the notice is shown.
    click("cmdStartAgain");
    ASSERT_EQ(fx.dialogs.shown.size(), 1);
    EXPECT_EQ(fx.dialogs.shown.first().text, "There are no recordings to delete");
}

TEST_F(CompareTest, MissingTablesAreToldAndTheRestIsCounted)
{
    // Category 2's table is removed; category 3's two compared words make the total of 2.
    writeStockWords(1, 2);
    writeStockWords(3, 2, 2);
    QFile::remove(fx.tablePath(2));
    open();
    // The missing table is reported at open, but counting goes on for the other categories.
    EXPECT_TRUE(fx.dialogs.texts().contains(fx.tablePath(2) + " is Missing, Unable to continue"))
        << fx.dialogs.texts().join('|').toStdString();
    EXPECT_EQ(label("lblRecordedTotal"), "2");

    fx.dialogs.shown.clear();
    // Choosing category 2 fails: the error is shown, the combo returns to index 0, and category
    // 1's words remain in the grid.
    get<QComboBox>("cmbCategories")->setCurrentIndex(1);
    ASSERT_EQ(fx.dialogs.shown.size(), 1);
    EXPECT_EQ(fx.dialogs.shown.first().text, "Error 25\n" + fx.tablePath(2) + " t182. t297");
    EXPECT_EQ(get<QComboBox>("cmbCategories")->currentIndex(), 0);
    EXPECT_EQ(label("lblTotalWords"), "2");
    EXPECT_EQ(cell(1, 2), "s2");
}

TEST_F(CompareTest, RecordingThatCannotStartIsToldAndEndsTheSessionWithTheWordUnmarked)
{
    writeStockWords(1, 2);
    // The recordings' folder cannot be made: a file stands where it would be.
    TestFiles::write(s.userDataFolder + "/audio/compare", "not a folder");
    open();
    click("cmdRecord");
    // The first Timer1 step tries to start recording and fails.
    fire("Timer1");
    ASSERT_FALSE(fx.dialogs.shown.isEmpty());
    EXPECT_TRUE(fx.dialogs.shown.last().text.startsWith("Unable to record"))
        << fx.dialogs.shown.last().text.toStdString();
    EXPECT_FALSE(shown("cmdOk"));
    EXPECT_TRUE(enabled("cmdRecord")) << "the session has ended";
    EXPECT_TRUE(enabled("cmbCategories"));
    EXPECT_EQ(comparedFlags(1), (QStringList { "No", "No" }));
    EXPECT_EQ(label("lblRecordedCategory"), "0");
}

TEST_F(CompareTest, CategoryWithoutWordsOffersNeitherRecordNorPlay)
{
    open();
    EXPECT_EQ(label("lblTotalWords"), "0");
    EXPECT_FALSE(enabled("cmdRecord"));
    EXPECT_FALSE(enabled("cmdPlay"));
    // The grid keeps one row even when the category has no words.
    EXPECT_EQ(get<QTableWidget>("flx1")->rowCount(), 1);
    // Seventeen categories are offered; the hot list is left out.
    EXPECT_EQ(get<QComboBox>("cmbCategories")->count(), 17) << "the hot list is not offered";
}

TEST_F(CompareTest, WithoutSoundDeviceText177)
{
    writeStockWords(1, 1);
    // Without an output device, both Record and Play show text 177, and Record stays usable.
    audio->outputDevice = false;
    open();
    click("cmdRecord");
    click("cmdPlay");
    EXPECT_EQ(fx.dialogs.texts(),
              (QStringList { "No sound card was found", "No sound card was found" }));
    EXPECT_TRUE(enabled("cmdRecord"));
}

TEST_F(CompareTest, ClosingDuringPlaybackEndsItAndKeepsTheSettings)
{
    writeStockWords(1, 2);
    open();
    // Index 3 is saved as a recording gap of 4, following the index + 1 rule.
    get<QComboBox>("cmbGap_0")->setCurrentIndex(3);
    click("cmdPlay");
    fire("Timer2");
    window->close();
    EXPECT_EQ(audio->state(AudioChannel::Polled), PlayState::Closed);
    EXPECT_FALSE(timer("Timer2")->isActive());
    EXPECT_TRUE(mainWindow.isVisible());
    const QString section = s.pairSection + "\\Compare";
    EXPECT_EQ(s.setting(section, "GapRecording"), "4");
    EXPECT_EQ(s.setting(section, "GapPlaying"), "2");
    // LastCategory stores the combo index, so category 1 is saved as 0.
    EXPECT_EQ(s.setting(section, "LastCategory"), "0");
    // Closing ends the session, which writes category 1's count of 0.
    EXPECT_EQ(storedCount(0), 0) << "the session's end writes the count";
}

TEST_F(CompareTest, OpensFromTheMainWindowAndShowsItAgain)
{
    MenuWindows windows;
    // The menu's compare entry opens the window with the menu as its parent.
    windows.set(MenuWindow::Compare,
                [this](FrmMenu &menu) { window = frmCompare::open(s, fx.dialogs, &menu); });
    FrmMenu &menu = fx.show(std::move(windows));
    fx.control<QPushButton>("cmdCompare_0")->click();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    // The menu hides while the compare window shows and comes back when it closes.
    EXPECT_FALSE(menu.isVisible());
    window->close();
    EXPECT_TRUE(menu.isVisible());
}

} // namespace
