/*
 * Checks the search for a vocabulary answer inside its own example sentence and what the demo
 * build does when it finds one. The first test feeds answerInExample rows of English word,
 * translation and alternative and expects back the entry found in the example, or an empty string.
 * The second plants such examples in a temporary data folder and expects both SourceData readers,
 * the category words and the sample lists, to stop with a BuildError naming the word. The last
 * runs the same readers over the shipped data and expects no error.
 */
#include "make-demo/SourceData.h"
#include "make-demo/BuildError.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

TEST(SourceDataTest, AnExampleThatHoldsTheAnswerIsFoundInEitherDirection)
{
    // One row in the order English word, translation, alternative; the alternative is empty, and
    // the blank example below still expects nothing back.
    const QStringList apple
        = { QStringLiteral("apple"), QStringLiteral("la manzana"), QStringLiteral("") };
    // Each example with the entry the test expects back, an empty string when the answer is not
    // given away.
    const struct
    {
        const char *example;
        const char *given;
    } cases[] = {
        { "Me gusta la manzana roja. (I like the red apple.)", "apple" },
        { "Me gusta la MANZANA roja.", "la manzana" },
        { "Tres manzanas.", "la manzana" }, // a plural holds the word
        { "Me gusta la ___ roja.", "" },
        { "Pineapple juice.", "" }, // inside another word
        { "", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(answerInExample(apple, QString::fromUtf8(c.example)), QString::fromUtf8(c.given))
            << c.example;
    // The capital accented letter and the opening question mark still match, and the result is the
    // entry as written in the row.
    EXPECT_EQ(
        answerInExample({ QStringLiteral("where?"), QStringLiteral("¿dónde?"), QStringLiteral("") },
                        QStringLiteral("¿Dónde está el hotel?")),
        QStringLiteral("¿dónde?"));
    // Here the example holds only the alternative, in a different case, and the alternative is
    // what comes back.
    EXPECT_EQ(answerInExample(
                  { QStringLiteral("hello"), QStringLiteral("bonjour"), QStringLiteral("salut") },
                  QStringLiteral("Salut, Marie !")),
              QStringLiteral("salut"));
}

// The folder holds one installed language, one category and one sample list, and each has one
// example that gives its answer away.
TEST(SourceDataTest, TheBuildStopsAtAPlantedExampleNamingTheWord)
{
    TempDir data;
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("vocabulary/Spanish")));
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("lists/Spanish")));
    // An ASSERT inside this lambda returns only from the lambda, so a file that fails to open is
    // recorded as a failure while the test carries on.
    const auto write = [&](const QString &name, const QByteArray &text) {
        QFile file(data.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Spanish is listed as installed with an empty size column.
    write(QStringLiteral("languages.tsv"), "language\tinstalled\tsize_mb\nSpanish\t1\t\n");
    const QByteArray header = "english\ttranslation\talternative\texample\tannotation\tpicture\n";
    // The bread example uses a blank and passes; the apple example holds its translation and must
    // stop the read.
    write(QStringLiteral("vocabulary/Spanish/food.tsv"),
          header
              + "bread\tel pan\t\tQuiero ___ con tomate.\t\t\n"
                "apple\tla manzana\t\tMe gusta la manzana roja.\t\t\n");
    // The sample list has four columns, and its only example holds the English word.
    write(QStringLiteral("lists/Spanish/kitchen.tsv"),
          "english\ttranslation\talternative\texample\nglass\tel vaso\t\tA glass of water.\n");
    const SourceData source(data.path());
    // Each reader is tried in turn, and each must throw on its own planted row.
    for (const auto &read : std::initializer_list<std::function<void()>> {
             [&] { source.words(QStringLiteral("Spanish"), QStringLiteral("food")); },
             [&] { source.sampleLists(QStringLiteral("Spanish")); } }) {
        try {
            read();
            // Reached only when the read returned without throwing.
            ADD_FAILURE() << "no BuildError";
        } catch (const BuildError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("holds the answer")))
                << e.message().toStdString();
            // Either word is accepted because the two readers fail on different rows.
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"apple\""))
                        || e.message().contains(QStringLiteral("\"glass\"")))
                << e.message().toStdString();
        }
    }
}

// The demo's own data passes the check (make-demo reads all of it the same way).
TEST(SourceDataTest, TheDemoDataGivesNoAnswerAway)
{
    const SourceData source(QStringLiteral(GLOSSARION_DATA_DIR));
    // Every folder under vocabulary is read as a language, and every .tsv file in it as a category
    // named by its base name.
    for (const QString &language : QDir(source.folder() + QStringLiteral("/vocabulary"))
                                       .entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QFileInfo &file :
             QDir(source.folder() + QStringLiteral("/vocabulary/") + language)
                 .entryInfoList({ QStringLiteral("*.tsv") }))
            EXPECT_NO_THROW(source.words(language, file.completeBaseName()))
                << file.filePath().toStdString();
        EXPECT_NO_THROW(source.sampleLists(language)) << language.toStdString();
    }
}
