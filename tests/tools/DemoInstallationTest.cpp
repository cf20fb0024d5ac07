/*
 * Builds one demo installation for the whole test run with make-demo and checks it against the
 * data files it was made from: encrypted system and word tables, interface texts, stock words with
 * their recordings and pictures, sounds, sample lists and language packages. Later tests run
 * make-demo again on the build, on copies and on foreign folders (--fresh, rebuild), and the last
 * test drives the program's start-up over the installation. The helpers read tab-separated data
 * files, dbf tables opened with the demo key, and MP3 headers, so that each test compares what the
 * build wrote with its sources.
 */
#include "tools/DemoBuild.h"

#include "audio/Mp3Length.h"
#include "controls/IniFile.h"
#include "core/LanguageList.h"
#include "core/SystemRecord.h"
#include "core/dbf/Table.h"
#include "core/session/InterfaceTexts.h"
#include "core/session/ScriptedDialogs.h"
#include "core/session/Session.h"
#include "core/session/StartUp.h"
#include "core/session/StartUpWindows.h"
#include "core/settings/Register.h"
#include "core/settings/UserSettings.h"
#include "core/util/ShellFiles.h"
#include "core/util/ZipArchive.h"
#include "words/CategoryLayout.h"
#include "words/WordLists.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSet>

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace L = CategoryLayout;

namespace {

// The two languages that the build installs; the other entries of the language list are only
// listed.
const QStringList Installed = { QStringLiteral("Spanish"), QStringLiteral("French") };

// The stock category that the demo holds.
const L::Category &built()
{
    // byTag must find DemoBuild::Category, because its result is dereferenced.
    return *L::byTag(DemoBuild::Category);
}

// <root>/audio/<language>/<tag>/<prefix><number>.mp3, or the same below a package's audio folder.
QString stockAudio(const QString &audioFolder, const QString &language, int audioNo)
{
    // The first arg fills %1 to %4 in one call, which leaves %5 for the number. Language Spanish
    // and audioNo 7 give "<folder>/Spanish/gettingstarted/<prefix>7.mp3".
    return QStringLiteral("%1/%2/%3/%4%5.mp3")
        .arg(audioFolder, language, built().tag, built().audioFilePrefix())
        .arg(audioNo);
}

// The rows of a data file after its header line, split at tabs.
QList<QStringList> dataRows(const QString &relative)
{
    QList<QStringList> rows;
    // SkipEmptyParts drops blank lines, including the one after a final newline; the loop starts
    // at 1 to skip the header.
    const QStringList lines = QString::fromUtf8(TestFiles::read(DemoBuild::dataPath(relative)))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype n = 1; n < lines.size(); ++n)
        rows << lines[n].split(QLatin1Char('\t'));
    return rows;
}

// The non-empty lines of a data file, trimmed.
QStringList dataLines(const QString &relative)
{
    QStringList lines;
    for (const QString &line : QString::fromUtf8(TestFiles::read(DemoBuild::dataPath(relative)))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Lines made only of spaces survive SkipEmptyParts, so they are dropped here after
        // trimming.
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines;
}

// Field 2 (trimmed) of every record of a table of numbered texts.
QStringList secondFields(const QString &path)
{
    QStringList texts;
    dbf::Table table(path, dbf::OpenMode::ReadOnly, DemoBuild::key());
    // first() is false on an empty table, which gives an empty list; the loop ends when skip()
    // returns false after the last record.
    for (bool more = table.first(); more; more = table.skip())
        texts << table.field(2).text().trimmed();
    return texts;
}

// A stock audio file: an MPEG-1 Layer III frame at 44,100 Hz and 128 kbit/s first (the bitrate
// table of mp3Seconds is MPEG-1's), long enough for a spoken word, at least a second long.
void expectStockAudio(const QString &path)
{
    const QByteArray data = TestFiles::read(path);
    // This is checked first so that the header bytes read next lie inside the data.
    ASSERT_GT(data.size(), 4000) << path.toStdString();
    EXPECT_EQ(quint8(data[0]), 0xFF) << path.toStdString();
    EXPECT_EQ(quint8(data[1]), 0xFB) << path.toStdString(); // MPEG-1, Layer III, no CRC
    EXPECT_EQ(quint8(data[2]) >> 4, 9) << path.toStdString(); // 128 kbit/s in MPEG-1
    EXPECT_EQ((quint8(data[2]) >> 2) & 3, 0) << path.toStdString(); // 44,100 Hz
    EXPECT_GE(Mp3Length::mp3Seconds(path), 1) << path.toStdString();
}

// The share of pixels that are clearly not white.
double drawnShare(const QImage &image)
{
    qint64 drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts when its channels sum to less than 675, an average under 225: (200,
            // 210, 220) sums to 630 and counts, while (230, 230, 230) sums to 690 and does not.
            drawn += c.red() + c.green() + c.blue() < 3 * 225;
        }
    }
    return double(drawn) / (image.width() * image.height());
}

// One record of a word table, holding the fields that the tests compare with the vocabulary data.
struct TableWord
{
    int wordNo = 0;
    int audioNo = 0;
    QStringList texts; // Primary, Secondary, Alternative, Example, Annotation
    QString custom;
    QString image;
    QString imageSet;
};

QList<TableWord> readWords(const QString &path)
{
    QList<TableWord> words;
    dbf::Table table(path, dbf::OpenMode::ReadOnly, DemoBuild::key());
    // Each field is trimmed so that its text compares equal to the trimmed data files.
    auto text = [&](int field) { return table.field(field).text().trimmed(); };
    for (bool more = table.first(); more; more = table.skip()) {
        words.append({ int(table.field(L::WordNo).toInt()),
                       int(table.field(L::AudioNo).toInt()),
                       { text(L::Primary), text(L::Secondary), text(L::Alternative),
                         text(L::Example), text(L::Annotation) },
                       text(L::Custom),
                       text(L::Image),
                       text(L::ImageSet) });
    }
    return words;
}

// One build serves every test of a run.
class DemoInstallationTest : public ::testing::Test
{
protected:
    // One make-demo run serves the whole suite. The tests share it, and some of them run make-demo
    // again on it.
    static void SetUpTestSuite() { s_demo = std::make_unique<DemoBuild>(); }
    static void TearDownTestSuite() { s_demo.reset(); }
    // A failed build stops every test and prints make-demo's output. ok() keeps the constructor's
    // result, while run() replaces only the output.
    void SetUp() override { ASSERT_TRUE(m_demo.ok()) << m_demo.output().toStdString(); }

    QString ads(const QString &table) const
    {
        return m_demo.path(QStringLiteral("English/ads/") + table);
    }
    QString password() const
    {
        // The archive password stored in ada.dbf; it opens the picture archive and the zipped
        // lists.
        return SystemRecord(ads(QStringLiteral("ada.dbf")), DemoBuild::key())
            .readText(SystemRecord::ArchivePassword);
    }

    static inline std::unique_ptr<DemoBuild> s_demo;
    // Bound when each test object is created, which happens after SetUpTestSuite has filled
    // s_demo.
    DemoBuild &m_demo = *s_demo;
};

TEST_F(DemoInstallationTest, SystemTablesOpenWithTheKeyAndHoldTheInstallation)
{
    // Every table of the installation is encrypted and opens with the database key.
    QStringList tables;
    // Walks every .dbf file below the root, recursively, so the expected list must name each of
    // them.
    QDirIterator it(m_demo.root(), { QStringLiteral("*.dbf") }, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        tables << QDir(m_demo.root()).relativeFilePath(path);
        EXPECT_NO_THROW({
            dbf::Table table(path, dbf::OpenMode::ReadOnly, DemoBuild::key());
            EXPECT_TRUE(table.isEncrypted()) << path.toStdString();
        }) << path.toStdString();
        // Without a key, an encrypted table must refuse to open.
        EXPECT_THROW(dbf::Table(path, dbf::OpenMode::ReadOnly, std::nullopt), dbf::Error)
            << path.toStdString();
    }
    QStringList expected;
    // Six system tables in English/ads, then, for each installed language, its ads tables,
    // cats.dbf and one table per category.
    for (const char *name : { "ada", "adg", "adla", "adtd", "adopt", "adlo" })
        expected << QStringLiteral("English/ads/%1.dbf").arg(QLatin1String(name));
    for (const QString &language : Installed) {
        expected << QStringLiteral("English/%1/ads/adsc.dbf").arg(language)
                 << QStringLiteral("English/%1/ads/adopt.dbf").arg(language)
                 << QStringLiteral("English/%1/db/cats.dbf").arg(language);
        for (const L::Category &category : L::categories())
            expected << QStringLiteral("English/%1/db/%2").arg(language, category.fileName());
    }
    tables.sort();
    expected.sort();
    // Both lists are sorted, so the order of the directory walk does not matter; an extra or a
    // missing table fails here.
    EXPECT_EQ(tables, expected);

    const SystemRecord record(ads(QStringLiteral("ada.dbf")), DemoBuild::key());
    EXPECT_EQ(record.readText(SystemRecord::PrimaryLanguage), QStringLiteral("English"));
    EXPECT_EQ(record.readText(SystemRecord::UserName), QStringLiteral("Learner"));
    EXPECT_EQ(record.readNumber(SystemRecord::Installed), 1);
    EXPECT_FALSE(password().isEmpty());

    QStringList listed;
    for (const LanguageEntry &entry :
         LanguageList::read(ads(QStringLiteral("adla.dbf")), DemoBuild::key())) {
        // An installed entry gives "Spanish installed", a listed-only one gives "German"; the
        // order is that of adla.dbf.
        listed << entry.folderName + (entry.installed ? QStringLiteral(" installed") : QString());
        EXPECT_EQ(entry.pairName(QStringLiteral("English")),
                  QStringLiteral("English-") + entry.folderName);
    }
    EXPECT_EQ(listed,
              QStringList({ QStringLiteral("Spanish installed"), QStringLiteral("French installed"),
                            QStringLiteral("German"), QStringLiteral("Italian"),
                            QStringLiteral("Portuguese") }));

    const QStringList tips = secondFields(ads(QStringLiteral("adtd.dbf")));
    // There must be at least 12 tips, and none may be empty.
    EXPECT_GE(tips.size(), 12);
    EXPECT_FALSE(tips.contains(QString()));

    for (const QString &adopt : { ads(QStringLiteral("adopt.dbf")),
                                  m_demo.path(QStringLiteral("English/Spanish/ads/adopt.dbf")) }) {
        dbf::Table table(adopt, dbf::OpenMode::ReadOnly, DemoBuild::key());
        ASSERT_TRUE(table.first());
        // The option table has 36 fields, and field 36 must hold a value from 1 to 100, both in
        // the global copy and in the Spanish copy.
        ASSERT_EQ(table.fieldCount(), 36);
        EXPECT_GT(table.field(36).toInt(), 0);
        EXPECT_LE(table.field(36).toInt(), 100);
    }

    for (const QString &language : Installed) {
        const QStringList characters
            = secondFields(m_demo.path(QStringLiteral("English/%1/ads/adsc.dbf").arg(language)));
        EXPECT_EQ(characters, dataLines(QStringLiteral("keyboard-letters/%1.txt").arg(language)))
            << language.toStdString();
        // The keyboard characters in adsc.dbf equal the data file line by line, and there are at
        // most 11 of them.
        EXPECT_LE(characters.size(), 11);
    }
}

TEST_F(DemoInstallationTest, InterfaceTextsHoldEveryTextOfTheData)
{
    const QVector<QString> texts
        = InterfaceTexts::load(ads(QStringLiteral("adg.dbf")), DemoBuild::key());
    const QList<QStringList> rows = dataRows(QStringLiteral("texts/English.tsv"));
    // Requiring more than 100 rows keeps an empty or unread data file from passing without checks.
    ASSERT_GT(rows.size(), 100);
    for (const QStringList &row : rows) {
        ASSERT_EQ(row.size(), 2);
        // Column 0 is the text id, which is also its index in the loaded vector.
        const int id = row[0].toInt();
        ASSERT_GT(id, 0) << row[0].toStdString();
        // Checked before indexing, so an id beyond the loaded texts fails the test instead of
        // reading out of range.
        ASSERT_LT(id, texts.size());
        EXPECT_FALSE(texts[id].isEmpty()) << id;
        EXPECT_EQ(texts[id], row[1].trimmed()) << id;
    }
}

TEST_F(DemoInstallationTest, StockWordsHaveTheirDataTheirRecordingsAndTheirPictures)
{
    const L::Category &category = built();
    const QString archive
        = m_demo.path(QStringLiteral("images/") + category.tag + QStringLiteral(".zip"));
    ZipArchive pictures;
    // The picture archive opens with the password from ada.dbf.
    ASSERT_TRUE(pictures.openForReading(archive, password()))
        << pictures.errorString().toStdString();
    QSet<QString> picturesNamed;
    // Maps the column 0 text of a word to its audio number, across both languages.
    QHash<QString, int> numberOfEnglish;

    for (const QString &language : Installed) {
        SCOPED_TRACE(language.toStdString());
        const QString db = m_demo.path(QStringLiteral("English/%1/db/").arg(language));
        const QList<TableWord> words = readWords(db + category.fileName());
        const QList<QStringList> rows
            = dataRows(QStringLiteral("vocabulary/%1/%2.tsv").arg(language, category.tag));
        // Table records and data rows are compared by position, so their order must match.
        ASSERT_EQ(words.size(), rows.size());
        ASSERT_GE(words.size(), 25);

        QSet<int> numbers;
        for (int n = 0; n < words.size(); ++n) {
            const TableWord &word = words[n];
            const QStringList &row = rows[n];
            SCOPED_TRACE(row[0].toStdString());
            for (int column = 0; column < 5; ++column)
                EXPECT_EQ(word.texts[column], row[column].trimmed()) << "column " << column;
            EXPECT_NE(word.custom, L::Yes);
            EXPECT_GT(word.audioNo, 0);
            // Word number and audio number are equal, and each audio number occurs once per
            // language.
            EXPECT_EQ(word.wordNo, word.audioNo);
            EXPECT_FALSE(numbers.contains(word.audioNo));
            numbers.insert(word.audioNo);
            // One English recording serves every language, so a word has one number in all.
            EXPECT_EQ(numberOfEnglish.value(row[0], word.audioNo), word.audioNo);
            numberOfEnglish.insert(row[0], word.audioNo);

            // Each word needs both its English recording and its recording in the learning
            // language, under the installation's audio folder.
            for (const QString &side : { QStringLiteral("English"), language })
                expectStockAudio(
                    stockAudio(m_demo.path(QStringLiteral("audio")), side, word.audioNo));

            // Column 5 of the data row names the picture; a word has an image exactly when that
            // column is set.
            const bool hasPicture = !row[5].trimmed().isEmpty();
            EXPECT_EQ(!word.image.isEmpty(), hasPicture);
            if (!hasPicture)
                continue;
            EXPECT_EQ(word.imageSet, category.tag);
            // Collected across both languages for the check over the whole archive at the end.
            picturesNamed.insert(word.image + QStringLiteral(".jpg"));
            const std::optional<QByteArray> jpeg
                = pictures.read(word.image + QStringLiteral(".jpg"));
            ASSERT_TRUE(jpeg.has_value()) << pictures.errorString().toStdString();
            const QImage image = QImage::fromData(*jpeg, "JPG");
            ASSERT_FALSE(image.isNull());
            // Pictures are 200 by 200 pixels with more than 3% of them drawn, so a blank image
            // fails.
            EXPECT_EQ(image.size(), QSize(200, 200));
            EXPECT_GT(drawnShare(image), 0.03) << word.image.toStdString();
        }

        // The other tables are empty: the stock categories not built, the learner's lists and
        // the hot list.
        for (const L::Category &other : L::categories()) {
            // Every category except the built one must be an empty table with the right number of
            // fields; the hot list has its own field count.
            if (other.index == category.index)
                continue;
            dbf::Table table(db + other.fileName(), dbf::OpenMode::ReadOnly, DemoBuild::key());
            EXPECT_EQ(table.recordCount(), 0) << other.tag.toStdString();
            EXPECT_EQ(table.fieldCount(),
                      other.index == L::HotList ? L::HotListFieldCount : L::CategoryFieldCount);
        }

        dbf::Table cats(db + L::CatsFile, dbf::OpenMode::ReadOnly, DemoBuild::key());
        // cats.dbf has three records, and field n of each holds catsDefault for category n, for
        // the first ListedCount categories.
        ASSERT_EQ(cats.recordCount(), 3);
        for (int record = 1; record <= 3; ++record) {
            ASSERT_TRUE(cats.go(record));
            for (int index = 1; index <= L::ListedCount; ++index)
                EXPECT_EQ(cats.field(index).text().trimmed(),
                          L::catsDefault(L::byIndex(index), record))
                    << record << "/" << index;
        }
    }
    // Every picture in the archive belongs to a word, and the archive needs its password.
    const QStringList entries = pictures.entryNames();
    // Set equality: the archive holds no picture that no word names, and no named picture is
    // missing.
    EXPECT_EQ(QSet<QString>(entries.begin(), entries.end()), picturesNamed);
    pictures.close();
    ZipArchive locked;
    // Without the password the archive still opens, but reading its first entry must fail.
    ASSERT_TRUE(locked.openForReading(archive));
    EXPECT_FALSE(locked.read(entries.value(0)).has_value());
}

TEST_F(DemoInstallationTest, SoundsPausesSizesAndHelpAreInPlace)
{
    for (const char *sound : { "Till", "Gasp", "Gong", "Cheer" })
        expectStockAudio(
            m_demo.path(QStringLiteral("audio/sounds/%1.mp3").arg(QLatin1String(sound))));
    // Pause clips of 1 to 5 seconds at 128 kbit/s: 16,000 bytes a second.
    for (int seconds = 1; seconds <= 5; ++seconds) {
        const QString clip = m_demo.path(QStringLiteral("audio/misc/%1.mp3").arg(seconds));
        expectStockAudio(clip);
        // 16,000 bytes a second with 2,500 bytes of slack: 3 seconds expects between 45,500 and
        // 50,500 bytes.
        EXPECT_NEAR(double(QFile(clip).size()), seconds * 16000.0, 2500.0) << seconds;
    }
    const QByteArray ding = TestFiles::read(m_demo.path(QStringLiteral("English/ding.wav")));
    // A RIFF header, with WAVE at bytes 8 to 11.
    EXPECT_TRUE(ding.startsWith("RIFF") && ding.mid(8, 4) == "WAVE");
    EXPECT_GT(ding.size(), 10000);

    const QString sizes = m_demo.path(QStringLiteral("English/install/sizes.txt"));
    // sizes.txt is read as an ini file. [Main] must read Full, 0 and 0, and [sizes] must give a
    // positive size for the German and Spanish packages and no entry for Italian.
    EXPECT_EQ(iniFiles::readKey(sizes, QStringLiteral("Main"), QStringLiteral("Version")),
              QStringLiteral("Full"));
    EXPECT_EQ(iniFiles::readKey(sizes, QStringLiteral("Main"), QStringLiteral("Updated")),
              QStringLiteral("0"));
    EXPECT_EQ(iniFiles::readKey(sizes, QStringLiteral("Main"), QStringLiteral("DBDeleted")),
              QStringLiteral("0"));
    EXPECT_GT(iniFiles::readKey(sizes, QStringLiteral("sizes"), QStringLiteral("Germaninstall.zip"))
                  .toInt(),
              0);
    EXPECT_GT(
        iniFiles::readKey(sizes, QStringLiteral("sizes"), QStringLiteral("Spanishinstall.zip"))
            .toInt(),
        0);
    EXPECT_EQ(
        iniFiles::readKey(sizes, QStringLiteral("sizes"), QStringLiteral("Italianinstall.zip")),
        QString());

    const QByteArray help = TestFiles::read(m_demo.path(QStringLiteral("help1.html")));
    EXPECT_FALSE(help.isEmpty());
    // help1.html is a byte-for-byte copy of the English help data file.
    EXPECT_EQ(help, TestFiles::read(DemoBuild::dataPath(QStringLiteral("help/English.html"))));
}

// Each sample list of an installed language, in every form the import window reads, gives the
// words of its data file; a word holding a comma comes back whole from the text file.
TEST_F(DemoInstallationTest, SampleListsReadBackInEveryForm)
{
    // The spreadsheet reader is set before any .xls or .xlsx file is read.
    WordLists::setXlsReader({ QStringLiteral(GLOSSARION_XLS_READER) });
    for (const QString &language : Installed) {
        for (const QString &list :
             { QStringLiteral("kitchen"), QStringLiteral("travel phrases") }) {
            QList<WordLists::ListWord> expected;
            for (const QStringList &row :
                 dataRows(QStringLiteral("lists/%1/%2.tsv").arg(language, list)))
                expected.append({ row.value(0), row.value(1), row.value(2), row.value(3) });
            ASSERT_FALSE(expected.isEmpty());
            const QString base = m_demo.path(QStringLiteral("lists/%1 %2").arg(language, list));
            // The zipped list needs the archive password.
            const auto zip = WordLists::readZipList(base + QStringLiteral(".zip"), password());
            EXPECT_EQ(zip.words, expected) << base.toStdString();
            for (const QString &suffix : { QStringLiteral(".xls"), QStringLiteral(".xlsx") })
                EXPECT_EQ(WordLists::readSpreadsheet(base + suffix).words, expected)
                    << (base + suffix).toStdString();
            // The text file writes "-" for an empty alternative or example.
            auto csv = WordLists::readCsv(TestFiles::read(base + QStringLiteral(".csv")), list);
            ASSERT_TRUE(csv.ok()) << base.toStdString();
            for (WordLists::ListWord &w : csv.words) {
                for (QString *field : { &w.alternative, &w.example }) {
                    // Only a lone "-" is cleared, so real texts are compared unchanged.
                    if (*field == QLatin1String("-"))
                        field->clear();
                }
            }
            EXPECT_EQ(csv.words, expected) << base.toStdString();
        }
    }
}

// The package of a language that is listed but not installed, in the layout the language manager
// unpacks, sharing the English recordings of the installation.
TEST_F(DemoInstallationTest, GermanPackageHoldsTheModuleForTheLanguageManager)
{
    const L::Category &category = built();
    const QString unpacked = m_demo.scratch(QStringLiteral("unpacked"));
    ZipArchive outer;
    ASSERT_TRUE(
        outer.openForReading(m_demo.path(QStringLiteral("vendor/Full/english/Germaninstall.zip"))));
    // The outer archive holds only German.zip.
    EXPECT_EQ(outer.entryNames(), QStringList { QStringLiteral("German.zip") });
    ASSERT_TRUE(outer.extractAll(unpacked)) << outer.errorString().toStdString();
    ZipArchive module;
    ASSERT_TRUE(module.openForReading(unpacked + QStringLiteral("/German.zip")));
    QStringList members = module.entryNames();
    members.sort();
    // Once sorted, the module's members are ads.zip, db.zip and the category's audio zip.
    EXPECT_EQ(members,
              QStringList({ QStringLiteral("ads.zip"), QStringLiteral("db.zip"),
                            category.tag + QStringLiteral(".zip") }));
    for (const QString &part : { QStringLiteral("ads"), QStringLiteral("db"), category.tag }) {
        ASSERT_TRUE(module.extract(part + QStringLiteral(".zip"), unpacked));
        ZipArchive inner;
        ASSERT_TRUE(
            inner.openForReading(unpacked + QLatin1Char('/') + part + QStringLiteral(".zip")));
        // Where the language manager unpacks each member, below `unpacked`.
        const QString folder = part == category.tag ? QStringLiteral("/audio/German/") + part
                                                    : QLatin1Char('/') + part;
        // Audio goes to audio/German/<tag> and the other members go to /ads or /db, so stockAudio
        // can look below unpacked + "/audio" just as it does in the installation.
        ASSERT_TRUE(inner.extractAll(unpacked + folder));
    }
    const QString ads = unpacked + QStringLiteral("/ads/");
    // The package's keyboard letters come from the German data file.
    EXPECT_EQ(secondFields(ads + QStringLiteral("adsc.dbf")),
              dataLines(QStringLiteral("keyboard-letters/German.txt")));
    EXPECT_TRUE(QFile::exists(ads + QStringLiteral("adopt.dbf")));
    // Listed, not installed: nothing of it in the installation itself.
    EXPECT_FALSE(QFile::exists(m_demo.path(QStringLiteral("English/German"))));
    EXPECT_FALSE(QFile::exists(m_demo.path(QStringLiteral("audio/German"))));

    const QList<TableWord> words
        = readWords(unpacked + QStringLiteral("/db/") + category.fileName());
    // One record for each German vocabulary row.
    ASSERT_EQ(words.size(),
              dataRows(QStringLiteral("vocabulary/German/%1.tsv").arg(category.tag)).size());
    // A word has the number it has in the installed languages, so the installation's English
    // recordings serve the package too.
    QHash<QString, int> installedNumbers;
    for (const QString &language : Installed) {
        // Keyed by the primary text. A text found in both installed languages keeps the later
        // number, which the stock-word test requires to be the same anyway.
        for (const TableWord &word : readWords(
                 m_demo.path(QStringLiteral("English/%1/db/").arg(language) + category.fileName())))
            installedNumbers.insert(word.texts[0], word.audioNo);
    }
    int shared = 0;
    for (const TableWord &word : words) {
        SCOPED_TRACE(word.texts[0].toStdString());
        expectStockAudio(stockAudio(unpacked + QStringLiteral("/audio"), QStringLiteral("German"),
                                    word.audioNo));
        // The English recording in the installation's own audio folder must exist under the German
        // word's number.
        expectStockAudio(stockAudio(m_demo.path(QStringLiteral("audio")), QStringLiteral("English"),
                                    word.audioNo));
        if (installedNumbers.contains(word.texts[0])) {
            EXPECT_EQ(installedNumbers.value(word.texts[0]), word.audioNo);
            ++shared;
        }
    }
    // At least one German word shares a text with the installed languages, so the number check
    // above actually ran.
    EXPECT_GT(shared, 0);
}

// The installed languages can be downloaded again, with the same members as any package.
TEST_F(DemoInstallationTest, InstalledLanguagesHaveAPackageToo)
{
    const L::Category &category = built();
    for (const QString &language : Installed) {
        SCOPED_TRACE(language.toStdString());
        const QString unpacked = m_demo.scratch(QStringLiteral("unpacked-") + language);
        ZipArchive outer;
        // Each installed language also has a <language>install.zip that holds <language>.zip.
        ASSERT_TRUE(outer.openForReading(
            m_demo.path(QStringLiteral("vendor/Full/english/%1install.zip").arg(language))));
        ASSERT_TRUE(outer.extractAll(unpacked)) << outer.errorString().toStdString();
        ZipArchive module;
        ASSERT_TRUE(
            module.openForReading(unpacked + QLatin1Char('/') + language + QStringLiteral(".zip")));
        QStringList members = module.entryNames();
        members.sort();
        EXPECT_EQ(members,
                  QStringList({ QStringLiteral("ads.zip"), QStringLiteral("db.zip"),
                                category.tag + QStringLiteral(".zip") }));
        // Only the audio member is unpacked and compared.
        ASSERT_TRUE(module.extract(category.tag + QStringLiteral(".zip"), unpacked));
        ZipArchive audio;
        ASSERT_TRUE(audio.openForReading(unpacked + QLatin1Char('/') + category.tag
                                         + QStringLiteral(".zip")));
        QStringList sounds = audio.entryNames();
        QStringList installed
            = QDir(m_demo.path(QStringLiteral("audio/%1/%2").arg(language, category.tag)))
                  .entryList(QDir::Files);
        sounds.sort();
        installed.sort();
        // The package's recordings have the same names as the files installed under
        // audio/<language>/<tag>, and there is at least one of them.
        EXPECT_EQ(sounds, installed);
        EXPECT_FALSE(sounds.isEmpty());
    }
}

// --fresh turns a built installation into a new one for the first-run installation.
TEST_F(DemoInstallationTest, FreshCopyIsNotInstalledAndHasNoUser)
{
    const QString copies = m_demo.scratch(QStringLiteral("fresh"));
    // Copying the root into copies puts it at copies/demo.
    ASSERT_TRUE(FileUtils::shellCopy(m_demo.root(), copies));
    const QString fresh = copies + QStringLiteral("/demo");
    // A machine.ini written before --fresh runs; afterwards it must be gone.
    TestFiles::write(fresh + QStringLiteral("/machine.ini"), "[Software\\GlossarionML Full]\n");
    // run() replaces the shared build's output with the output of this run.
    ASSERT_EQ(m_demo.run(fresh, { QStringLiteral("--fresh") }), 0) << m_demo.output().toStdString();
    const SystemRecord record(fresh + QStringLiteral("/English/ads/ada.dbf"), DemoBuild::key());
    EXPECT_EQ(record.readNumber(SystemRecord::Installed), 0);
    EXPECT_EQ(record.readText(SystemRecord::UserName), QString());
    // The archive password stays the same as the built installation's.
    EXPECT_EQ(record.readText(SystemRecord::ArchivePassword), password());
    EXPECT_FALSE(QFile::exists(fresh + QStringLiteral("/machine.ini")));
    // The word tables are kept.
    EXPECT_TRUE(QFile::exists(fresh + QStringLiteral("/English/Spanish/db/") + built().fileName()));
    // The built installation itself is untouched.
    EXPECT_EQ(SystemRecord(ads(QStringLiteral("ada.dbf")), DemoBuild::key())
                  .readNumber(SystemRecord::Installed),
              1);

    // Only a folder that a build made is changed.
    const QString other = m_demo.scratch(QStringLiteral("other"));
    TestFiles::write(other + QStringLiteral("/English/ads/ada.dbf"), "not a table");
    // Here ada.dbf is not a table, so make-demo refuses the folder with exit code 1 and leaves the
    // file unchanged byte for byte.
    EXPECT_EQ(m_demo.run(other, { QStringLiteral("--fresh") }), 1);
    EXPECT_EQ(TestFiles::read(other + QStringLiteral("/English/ads/ada.dbf")), "not a table");
}

TEST_F(DemoInstallationTest, RebuildReplacesOnlyItsOwnInstallation)
{
    // A second build takes every sound from the cache and replaces the first.
    QFile stray(m_demo.path(QStringLiteral("English/debug.txt")));
    // An extra file in the installation, which the rebuild must remove.
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    ASSERT_EQ(m_demo.run(m_demo.root(), { QStringLiteral("--only"), DemoBuild::Category }), 0)
        << m_demo.output().toStdString();
    // The cache from the first build provides every sound, so none is made.
    EXPECT_TRUE(m_demo.output().contains(QStringLiteral("Audio: 0 made")))
        << m_demo.output().toStdString();
    EXPECT_FALSE(stray.exists());
    EXPECT_TRUE(QFile::exists(m_demo.path(QStringLiteral("English/ads/ada.dbf"))));

    // A folder that no build made is left alone.
    const QString other = m_demo.scratch(QStringLiteral("mine"));
    QDir().mkpath(other);
    QFile keep(other + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    // A folder that holds only notes.txt gives exit code 1; the file stays and no English folder
    // appears.
    EXPECT_EQ(m_demo.run(other, { QStringLiteral("--only"), DemoBuild::Category }), 1);
    EXPECT_TRUE(keep.exists());
    EXPECT_FALSE(QFile::exists(other + QStringLiteral("/English")));
    // --only custom1 on a new folder also ends with exit code 1.
    EXPECT_EQ(m_demo.run(m_demo.scratch(QStringLiteral("x")),
                         { QStringLiteral("--only"), QStringLiteral("custom1") }),
              1);
}

// The windows start-up hands over to, recording each call.
struct RecordingWindows : StartUpWindows
{
    QStringList calls;
    // Reports no sound output; the other overrides only record their name, in call order.
    bool soundOutputPresent() override { return false; }
    void detectMicrophone(Session &) override { calls << QStringLiteral("microphone"); }
    void runFirstRunInstallation(Session &) override { calls << QStringLiteral("install"); }
    void showLanguageManager(Session &) override { calls << QStringLiteral("languages"); }
    void focusLanguageList(Session &) override { calls << QStringLiteral("focus"); }
    void closeLanguageManager(Session &) override { calls << QStringLiteral("close languages"); }
    void showMainWindow(Session &) override { calls << QStringLiteral("main"); }
};

TEST_F(DemoInstallationTest, StartUpRunsOnTheInstallationAndLoadsSpanish)
{
    Session session;
    const QString config = m_demo.home() + QStringLiteral("/.config/Glossarion");
    // Settings and the user register sit in the config folder of the demo home, and the machine
    // register is machine.ini at the root.
    session.userSettings = std::make_unique<UserSettings>(config);
    session.machine = std::make_unique<Register>(m_demo.root() + QStringLiteral("/machine.ini"),
                                                 config + QStringLiteral("/user-registry.ini"));
    ScriptedDialogs dialogs;
    RecordingWindows windows;
    StartUp startUp(session, dialogs, windows);

    // On failure, the texts shown by the scripted dialogs explain why.
    ASSERT_TRUE(startUp.run(m_demo.programFolder()))
        << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(session.primaryLanguage, QStringLiteral("English"));
    EXPECT_EQ(session.userName, QStringLiteral("Learner"));
    EXPECT_TRUE(session.programInstalled);
    EXPECT_EQ(session.archivePassword, password());
    // Interface text 111 is read from the installation's adg.dbf.
    EXPECT_EQ(session.text(111), QStringLiteral("E&xit"));
    // After run, the only window shown was the language manager.
    EXPECT_EQ(windows.calls, QStringList { QStringLiteral("languages") });

    // Loading a pair for the first time creates the learner's data folder; the message about
    // userdata files is checked below.
    ASSERT_TRUE(startUp.loadLanguage(QStringLiteral("English-Spanish"), true))
        << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(session.learningLanguage, QStringLiteral("Spanish"));
    const QString data
        = m_demo.home() + QStringLiteral("/Documents/Glossarion Data/Learner/Spanish");
    EXPECT_EQ(session.userDataFolder, data);
    EXPECT_EQ(session.adsFolder, m_demo.programFolder() + QStringLiteral("/Spanish/ads"));
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral(
        "As this is the first time you have used this language, userdata files will now be "
        "created for you")));
    // The first call is the earlier "languages"; loading then closes the manager and shows the
    // main window.
    EXPECT_EQ(windows.calls.mid(1),
              QStringList({ QStringLiteral("close languages"), QStringLiteral("main") }));

    // The learner's copies of the master tables, readable and writable.
    QStringList copied = QDir(data).entryList(QDir::Files, QDir::Name);
    QStringList masters = QDir(m_demo.programFolder() + QStringLiteral("/Spanish/db"))
                              .entryList(QDir::Files, QDir::Name);
    // The learner gets a copy of each master table, L::Count + 1 files in all.
    EXPECT_EQ(copied, masters);
    EXPECT_EQ(copied.size(), L::Count + 1);
    const QString copy = data + QLatin1Char('/') + built().fileName();
    const QString master
        = m_demo.programFolder() + QStringLiteral("/Spanish/db/") + built().fileName();
    {
        dbf::Table table(copy, dbf::OpenMode::ReadWrite, session.databaseKey);
        ASSERT_TRUE(table.first());
        EXPECT_EQ(table.field(L::Secondary).text(),
                  dataRows(QStringLiteral("vocabulary/Spanish/%1.tsv").arg(built().tag))
                      .value(0)
                      .value(1)
                      .trimmed());
        // The first record is marked banked in the learner's copy, and the table is closed to
        // write the change out.
        table.field(L::Banked).assign(L::Yes);
        table.close();
    }
    dbf::Table mine(copy, dbf::OpenMode::ReadOnly, session.databaseKey);
    dbf::Table shipped(master, dbf::OpenMode::ReadOnly, session.databaseKey);
    ASSERT_TRUE(mine.first() && shipped.first());
    EXPECT_EQ(mine.field(L::Banked).text(), L::Yes);
    // The master still reads No, so the copy is a separate file, and it keeps the same record
    // count.
    EXPECT_EQ(shipped.field(L::Banked).text(), L::No);
    EXPECT_EQ(mine.recordCount(), shipped.recordCount());
}

} // namespace
