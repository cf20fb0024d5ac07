/*
 * Checks WordFinder::search over the tables in a session's user data folder, and the Notepad class
 * that keeps the learner's notepad in np.dbf. The FindTest fixture builds food, body and custom1
 * category tables, a hot list and one removed word. Its `found` helper runs a query, fails the
 * test if the outcome lists any problem, and returns the searched side of each result in order.
 * NotepadTest uses the same folder. It checks that a Notepad loaded after a save sees the same
 * rows and notes, that removing every word deletes the file, and that a damaged file or a failed
 * save leaves the old bytes in place.
 */
#include "words/Notepad.h"
#include "words/WordFinder.h"
#include "words/WordMedia.h"

#include "support/TestFiles.h"
#include "words/WordTablesFixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace L = CategoryLayout;
using WordFinder::Side;

namespace {

// One row for the fixture's tables. audioNo fills both WordNo and AudioNo, and image is written
// only where the layout has an Image field.
struct Word
{
    QString primary;
    QString secondary;
    int audioNo = 0;
    QString image;
    QString recording; // a learner's word with its secondary side recorded here
};

class FindTest : public ::testing::Test, protected WordTablesFixture
{
protected:
    FindTest()
    {
        // "Hello" carries a picture name. The fourth row has an empty primary side. "HE said" is a
        // learner's word with a recorded secondary side.
        table(QStringLiteral("food.dbf"), L::categoryTable(),
              { { QStringLiteral("Hello"), QStringLiteral("Hola"), 1, QStringLiteral("hello") },
                { QStringLiteral("shell"), QStringLiteral("concha"), 2 },
                { QStringLiteral("he"), QStringLiteral("él"), 3 },
                { QString(), QStringLiteral("vacío"), 4 },
                { QStringLiteral("HE said"), QStringLiteral("dijo"), 5, QString(),
                  QStringLiteral("/rec/s5.mp3") } });
        table(QStringLiteral("body.dbf"), L::categoryTable(),
              { { QStringLiteral("head"), QStringLiteral("cabeza"), 7 } });
        // The word here, "ahead", comes back with no picture name and custom1.dbf as its source.
        table(QStringLiteral("custom1.dbf"), L::categoryTable(),
              { { QStringLiteral("ahead"), QStringLiteral("adelante"), 1 } });
        // The hot list word "help me" appears in none of the expected results below, even for the
        // key "hel".
        table(L::HotListFile, L::hotListTable(),
              { { QStringLiteral("help me"), QStringLiteral("ayúdame"), 1 } });
        // "help" lives only in the removed-words table, so it is found only by queries that ask
        // for removed words.
        RemovedWordsTable(session).append(QStringLiteral("help"), QStringLiteral("ayuda"));
    }

    void table(const QString &file, const QList<dbf::FieldSpec> &fields, const QList<Word> &words)
    {
        // makeTable numbers records from 1, hence words[n - 1].
        makeTable(file, fields, int(words.size()), [&](dbf::Table &t, int n) {
            const Word &w = words[n - 1];
            t.field(L::WordNo).assignNumber(w.audioNo);
            t.field(L::AudioNo).assignNumber(w.audioNo);
            t.field(L::Primary).assign(w.primary);
            t.field(L::Secondary).assign(w.secondary);
            t.field(L::Banked).assign(L::No);
            // A word with a recording is flagged Custom and SecRecorded and keeps its path in
            // SecAudio. Any other word gets No and an empty path.
            t.field(L::Custom).assign(w.recording.isEmpty() ? L::No : L::Yes);
            t.field(L::SecRecorded).assign(w.recording.isEmpty() ? L::No : L::Yes);
            t.field(L::SecAudio).assign(w.recording);
            // The hot list layout has a different field count and no Image field, so only full
            // category tables get a picture name.
            if (fields.size() == L::CategoryFieldCount)
                t.field(L::Image).assign(w.image);
        });
    }

    QStringList found(const WordFinder::Query &query)
    {
        const WordFinder::Outcome outcome = WordFinder::search(session, query);
        EXPECT_TRUE(outcome.problems.isEmpty()) << outcome.problems.join(' ').toStdString();
        QStringList words;
        for (const WordFinder::Result &r : outcome.results)
            words << r.searched(query.side);
        return words;
    }
};

TEST_F(FindTest, KeysMatchAnyCaseAsPartsOrWholeWordsSortedByThePrimaryWord)
{
    struct Case
    {
        const char *what;
        WordFinder::Query query;
        QStringList words;
    };
    // The Query fields after the key are: whole word, view all, include removed words. Results are
    // ordered by the primary word ignoring case, so "he" < "HE said" < "head" because the blank
    // sorts before letters. A secondary query keeps that order, which is why "vacío", with an
    // empty primary, comes first. View all of the primary side leaves out that word, since its
    // primary is empty.
    const QList<Case> cases {
        { "two letters anywhere",
          { Side::Primary, QStringLiteral("HE") },
          { "ahead", "he", "HE said", "head", "Hello", "shell" } },
        { "whole word", { Side::Primary, QStringLiteral("He"), true }, { "he" } },
        { "trailing blank, whole word", { Side::Primary, QStringLiteral("he "), true }, {} },
        { "trailing blank as part", { Side::Primary, QStringLiteral("he ") }, { "HE said" } },
        { "secondary side",
          { Side::Secondary, QStringLiteral("A") },
          { "vacío", "adelante", "cabeza", "Hola", "concha" } },
        { "removed words included",
          { Side::Primary, QStringLiteral("hel"), false, false, true },
          { "Hello", "help", "shell" } },
        { "removed words left out",
          { Side::Primary, QStringLiteral("hel") },
          { "Hello", "shell" } },
        { "view all",
          { Side::Primary, QString(), false, true },
          { "ahead", "he", "HE said", "head", "Hello", "shell" } },
        { "view all of the secondary side",
          { Side::Secondary, QString(), false, true, true },
          { "vacío", "adelante", "él", "dijo", "cabeza", "Hola", "ayuda", "concha" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(found(c.query), c.words) << c.what;
}

TEST_F(FindTest, AResultCarriesItsCategoryPictureAndTheTranslationsAudio)
{
    // Removed words are included, so "help" is among the results looked up below.
    const auto results
        = WordFinder::search(session, { Side::Primary, QStringLiteral("he"), false, false, true })
              .results;
    // A word not found is reported, and a default Result comes back so the remaining checks fail
    // instead of crashing.
    auto byWord = [&](const QString &word) {
        for (const WordFinder::Result &r : results)
            if (r.primary == word)
                return r;
        ADD_FAILURE() << word.toStdString();
        return WordFinder::Result();
    };
    const WordFinder::Result hello = byWord(QStringLiteral("Hello"));
    EXPECT_EQ(hello.source, QStringLiteral("food.dbf"));
    EXPECT_EQ(hello.pictureName, QStringLiteral("hello"));
    // The archive name is the source table's name without ".dbf".
    EXPECT_EQ(hello.archiveName, QStringLiteral("food"));
    // A translation with no playable audio gives an empty path, which the removed-word check
    // relies on.
    auto audioOf = [&](const WordFinder::Result &r) {
        const WordMedia::Audio audio = WordFinder::translationAudio(session, r, Side::Primary);
        return audio.available ? audio.path : QString();
    };
    // For a primary search the translation is the secondary side, so Hello's audio is stock file 1
    // of the food archive on that side.
    EXPECT_EQ(audioOf(hello),
              WordMedia::stockAudioPath(session, QStringLiteral("food"), QStringLiteral("\\f"), 1,
                                        WordMedia::Side::Secondary));
    // A learner's word in a stock category plays his recording, not stock file 5.
    EXPECT_EQ(audioOf(byWord(QStringLiteral("HE said"))), QStringLiteral("/rec/s5.mp3"));
    const WordFinder::Result own = byWord(QStringLiteral("ahead"));
    EXPECT_EQ(own.source, QStringLiteral("custom1.dbf"));
    EXPECT_TRUE(own.pictureName.isEmpty());
    // The removed word takes its source from WordFinder::RemovedSource and its translation from
    // the removed-words entry. It has neither audio nor picture.
    const WordFinder::Result removed = byWord(QStringLiteral("help"));
    EXPECT_TRUE(removed.removed());
    EXPECT_EQ(removed.source, WordFinder::RemovedSource);
    EXPECT_EQ(removed.translation(Side::Primary), QStringLiteral("ayuda"));
    EXPECT_TRUE(audioOf(removed).isEmpty());
    EXPECT_TRUE(removed.pictureName.isEmpty());
}

TEST_F(FindTest, ATableThatCannotBeReadIsNamedAndTheSearchGoesOn)
{
    // A file with a .dbf name that is no table becomes a problem naming it, not a reason to stop.
    TestFiles::write(session.userDataFolder + QStringLiteral("/verbs.dbf"), "not a table");
    const auto outcome = WordFinder::search(session, { Side::Primary, QStringLiteral("head") });
    ASSERT_EQ(outcome.problems.size(), 1);
    EXPECT_TRUE(outcome.problems[0].contains(QStringLiteral("verbs.dbf")));
    // "ahead" and "head" are still found in the readable tables, in primary order.
    ASSERT_EQ(outcome.results.size(), 2);
    EXPECT_EQ(outcome.results[0].primary, QStringLiteral("ahead"));
}

// Inherits the FindTest tables, so np.dbf is written next to real category tables.
class NotepadTest : public FindTest
{
protected:
    QString path() const { return session.userDataFolder + QStringLiteral("/np.dbf"); }
};

TEST_F(NotepadTest, WordsAndNotesSurviveSaveAndReloadInOrder)
{
    Notepad pad(session);
    // A missing notepad loads with no error message and no rows.
    EXPECT_EQ(pad.load(), QString());
    for (int n = 1; n <= 9; ++n)
        pad.add(QStringLiteral("p%1").arg(n), QStringLiteral("s%1").arg(n));
    pad.add(QString(), QStringLiteral("no primary")); // still a word of the notepad
    pad.add(QStringLiteral("last"), QStringLiteral("último"));
    // setNote takes a 0-based row index, so index 1 is "p2". The outer blanks are dropped and the
    // quotes are kept.
    EXPECT_TRUE(pad.setNote(1, QStringLiteral("  a note, \"quoted\"  ")));
    // The 300-character note is cut to Notepad::NoteLength.
    EXPECT_TRUE(pad.setNote(2, QString(300, QLatin1Char('n'))));
    // With 11 rows the last valid index is 10.
    EXPECT_FALSE(pad.setNote(11, QStringLiteral("no row")));
    ASSERT_EQ(pad.save(), QString());

    Notepad again(session);
    ASSERT_EQ(again.load(), QString());
    ASSERT_EQ(again.count(), 11);
    EXPECT_EQ(again.rows()[0].primary, QStringLiteral("p1"));
    EXPECT_EQ(again.rows()[1].notepad, QStringLiteral("a note, \"quoted\""));
    EXPECT_EQ(again.rows()[2].notepad, QString(Notepad::NoteLength, QLatin1Char('n')));
    EXPECT_EQ(again.rows()[9].secondary, QStringLiteral("no primary"));
    EXPECT_EQ(again.rows()[10].secondary, QStringLiteral("último"));
    EXPECT_EQ(again.clipboardText().split('\n').value(1),
              QStringLiteral("p2\ts2\ta note, \"quoted\""));
}

TEST_F(NotepadTest, RemovingEveryWordLeavesNoTable)
{
    Notepad pad(session);
    pad.add(QStringLiteral("a"), QStringLiteral("b"));
    pad.add(QStringLiteral("c"), QStringLiteral("d"));
    ASSERT_EQ(pad.save(), QString());
    ASSERT_TRUE(QFile::exists(path()));
    // remove takes an index. After two removals the pad is empty, and the third call has no row to
    // remove.
    EXPECT_TRUE(pad.remove(1));
    EXPECT_TRUE(pad.remove(0));
    EXPECT_FALSE(pad.remove(0));
    ASSERT_EQ(pad.save(), QString());
    // Saving an empty notepad deletes the file instead of writing an empty table.
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(NotepadTest, AnUnreadableNotepadOpensEmptyAndIsKeptUnlessWordsAreSaved)
{
    TestFiles::write(path(), "damaged");
    Notepad pad(session);
    // The load error names the file, and the pad starts empty.
    EXPECT_TRUE(pad.load().contains(QStringLiteral("np.dbf")));
    EXPECT_EQ(pad.count(), 0);
    // With no words to save, save succeeds and does not touch the damaged file.
    EXPECT_EQ(pad.save(), QString());
    EXPECT_EQ(TestFiles::read(path()), QByteArray("damaged"));

    pad.add(QStringLiteral("new"), QStringLiteral("nuevo"));
    // Once there is a word, save replaces the damaged file with a readable table.
    ASSERT_EQ(pad.save(), QString());
    Notepad again(session);
    ASSERT_EQ(again.load(), QString());
    EXPECT_EQ(again.count(), 1);
}

TEST_F(NotepadTest, AFailedSaveKeepsTheOldNotepad)
{
    Notepad pad(session);
    pad.add(QStringLiteral("old"), QStringLiteral("viejo"));
    ASSERT_EQ(pad.save(), QString());
    const QByteArray before = TestFiles::read(path());
    // Twenty more rows make the new table larger than the old file.
    for (int n = 0; n < 20; ++n)
        pad.add(QStringLiteral("more"), QStringLiteral("más"));

    // Files may grow no larger than the old notepad: writing the new one fails part way.
    std::signal(SIGXFSZ, SIG_IGN);
    // The current limit is kept so it can be restored right after the save.
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // The soft limit becomes the old file's size in bytes, so the larger new table cannot be
    // written in full.
    small.rlim_cur = rlim_t(before.size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString error = pad.save();
    // Restored before the checks, so a failed expectation cannot leave later tests unable to
    // write.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(error.isEmpty());
    // The unchanged bytes show the old notepad is not overwritten before the new one is complete.
    EXPECT_EQ(TestFiles::read(path()), before);
}

} // namespace
