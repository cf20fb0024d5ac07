#include "TableBench.h"

#include "DbfFile.h"
#include "DbfHeader.h"
#include "RecordCipher.h"
#include "Table.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

namespace bench {

namespace {

using dbf::DatabaseKey;
using dbf::FieldSpec;
using dbf::OpenMode;
using dbf::Table;

// Field positions used by the scans.
constexpr int WordNoField = 1;
constexpr int AudioNoField = 2;
constexpr int BankedField = 7;

constexpr std::uint32_t FillSeed = 20240611;
constexpr std::uint32_t ShuffleSeed = 7;

// The layout of a category's word table.
const QList<FieldSpec> &wordTableFields()
{
    static const QList<FieldSpec> fields = {
        { QStringLiteral("WordNo"), 'I', 4 },       { QStringLiteral("AudioNo"), 'I', 4 },
        { QStringLiteral("Primary"), 'W', 500 },    { QStringLiteral("Secondary"), 'W', 500 },
        { QStringLiteral("Alternate"), 'W', 500 },  { QStringLiteral("Example"), 'W', 500 },
        { QStringLiteral("Banked"), 'W', 500 },     { QStringLiteral("SpareNum"), 'I', 4 },
        { QStringLiteral("SpareFlag"), 'C', 1 },    { QStringLiteral("Credits"), 'I', 4 },
        { QStringLiteral("Annotation"), 'C', 50 },  { QStringLiteral("PrimRecord"), 'W', 500 },
        { QStringLiteral("SecRecord"), 'W', 500 },  { QStringLiteral("PrimOrig"), 'W', 500 },
        { QStringLiteral("SecOrig"), 'W', 500 },    { QStringLiteral("Custom"), 'W', 500 },
        { QStringLiteral("PrimChange"), 'W', 500 }, { QStringLiteral("SecChanged"), 'W', 500 },
        { QStringLiteral("Compared"), 'W', 500 },   { QStringLiteral("PrimAudio"), 'C', 254 },
        { QStringLiteral("SecAudio"), 'C', 254 },   { QStringLiteral("Unused22"), 'C', 10 },
        { QStringLiteral("Unused23"), 'C', 10 },    { QStringLiteral("Unused24"), 'C', 10 },
        { QStringLiteral("Image"), 'C', 50 },       { QStringLiteral("ImageSet"), 'C', 50 },
    };
    return fields;
}

struct Word
{
    const char *primary; // UTF-8
    const char *secondary;
    const char *example;
    const char *exampleTranslation;
    bool feminine;
};

// A food category, Spanish to English.
constexpr Word Words[] = {
    { "la manzana", "the apple", "La manzana está muy dulce.", "The apple is very sweet.", true },
    { "el pan", "the bread", "Compramos pan cada mañana.", "We buy bread every morning.", false },
    { "la leche", "the milk", "¿Quieres leche con el café?", "Do you want milk with the coffee?",
      true },
    { "el queso", "the cheese", "Este queso viene de Asturias.", "This cheese comes from Asturias.",
      false },
    { "la cebolla", "the onion", "Corta la cebolla en trozos pequeños.",
      "Cut the onion into small pieces.", true },
    { "el ajo", "the garlic", "La sopa lleva mucho ajo.", "The soup has a lot of garlic in it.",
      false },
    { "la zanahoria", "the carrot", "Los niños comen una zanahoria.", "The children eat a carrot.",
      true },
    { "el pescado", "the fish", "El pescado está fresco hoy.", "The fish is fresh today.", false },
    { "la carne", "the meat", "No como carne los viernes.", "I don't eat meat on Fridays.", true },
    { "el pollo", "the chicken", "Hay pollo asado para cenar.",
      "There is roast chicken for dinner.", false },
    { "la naranja", "the orange", "Me gusta el zumo de naranja.", "I like orange juice.", true },
    { "el limón", "the lemon", "Añade un poco de limón.", "Add a little lemon.", false },
    { "la fresa", "the strawberry", "Las fresas están maduras.", "The strawberries are ripe.",
      true },
    { "el arroz", "the rice", "El arroz necesita veinte minutos.", "The rice needs twenty minutes.",
      false },
    { "la patata", "the potato", "¿Pelo las patatas?", "Shall I peel the potatoes?", true },
    { "el huevo", "the egg", "Quiero un huevo frito.", "I would like a fried egg.", false },
    { "la mantequilla", "the butter", "Pásame la mantequilla, por favor.",
      "Pass me the butter, please.", true },
    { "el azúcar", "the sugar", "Sin azúcar, gracias.", "No sugar, thank you.", false },
    { "la sal", "the salt", "Falta sal en la ensalada.", "The salad needs salt.", true },
    { "el aceite", "the oil", "Usamos aceite de oliva.", "We use olive oil.", false },
    { "la pimienta", "the pepper", "Un poco de pimienta negra.", "A little black pepper.", true },
    { "el tomate", "the tomato", "El tomate es de la huerta.", "The tomato is from the garden.",
      false },
    { "la lechuga", "the lettuce", "Lava bien la lechuga.", "Wash the lettuce well.", true },
    { "el melocotón", "the peach", "¡Qué melocotón tan jugoso!", "What a juicy peach!", false },
    { "la uva", "the grape", "Comemos doce uvas en Nochevieja.",
      "We eat twelve grapes on New Year's Eve.", true },
    { "el plátano", "the banana", "El plátano es de Canarias.", "The banana is from the Canaries.",
      false },
    { "la sopa", "the soup", "La sopa está demasiado caliente.", "The soup is too hot.", true },
    { "el jamón", "the ham", "Un bocadillo de jamón, por favor.", "A ham sandwich, please.",
      false },
    { "la galleta", "the biscuit", "¿Me das una galleta?", "Will you give me a biscuit?", true },
    { "el pastel", "the cake", "El pastel es para su cumpleaños.", "The cake is for her birthday.",
      false },
    { "la cereza", "the cherry", "Las cerezas son caras este año.",
      "Cherries are expensive this year.", true },
    { "el champiñón", "the mushroom", "Añadimos champiñones a la salsa.",
      "We add mushrooms to the sauce.", false },
    { "la piña", "the pineapple", "La piña está en la nevera.", "The pineapple is in the fridge.",
      true },
    { "el vino", "the wine", "Una copa de vino tinto.", "A glass of red wine.", false },
    { "la cerveza", "the beer", "Dos cervezas bien frías.", "Two very cold beers.", true },
    { "el agua", "the water", "¿Tiene agua sin gas?", "Do you have still water?", true },
    { "la miel", "the honey", "Tomo el té con miel.", "I take my tea with honey.", true },
    { "el yogur", "the yoghurt", "Un yogur natural, sin azúcar.", "A plain yoghurt, no sugar.",
      false },
    { "la harina", "the flour", "Necesitamos medio kilo de harina.",
      "We need half a kilo of flour.", true },
    { "el cordero", "the lamb", "El cordero se asa despacio.", "The lamb is roasted slowly.",
      false },
};
constexpr int WordCount = int(std::size(Words));

// What a freshly filled table must give back.
struct Expected
{
    int banked = 0;
    int nextAudioNumber = 1;
};

QString paddedNumber(int n)
{
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

QString bareWord(const QString &withArticle)
{
    const qsizetype space = withArticle.indexOf(QLatin1Char(' '));
    return space < 0 ? withArticle : withArticle.mid(space + 1);
}

// Creates the table and appends `records` words through the engine. The same seed gives the
// same contents, plain or encrypted.
Expected fillTable(const QString &path, int records, const std::optional<DatabaseKey> &key)
{
    Table t = Table::create(path, wordTableFields(), key);
    std::mt19937 random(FillSeed);
    std::uniform_int_distribution<int> audioNumbers(1, 5 * records);
    std::uniform_int_distribution<int> credits(0, 20);
    Expected expected;
    int highestAudio = 0;

    for (int i = 0; i < records; ++i) {
        const Word &w = Words[i % WordCount];
        const int wordNumber = i + 1;
        const int audioNumber = audioNumbers(random);
        const bool banked = i % 3 == 0;
        const QString primary = QString::fromUtf8(w.primary);
        const QString secondary = QString::fromUtf8(w.secondary);
        const QString number = paddedNumber(audioNumber);

        t.appendStart();
        t.field(1).assignNumber(wordNumber);
        t.field(2).assignNumber(audioNumber);
        t.field(3).assign(primary);
        t.field(4).assign(secondary);
        t.field(5).assign(bareWord(primary));
        t.field(6).assign(QString::fromUtf8(w.example) + QLatin1Char(' ')
                          + QString::fromUtf8(w.exampleTranslation));
        t.field(BankedField).assign(banked ? QStringLiteral("Yes") : QStringLiteral("No"));
        t.field(8).assignNumber(0);
        t.field(9).assign(QStringLiteral("N"));
        t.field(10).assignNumber(credits(random));
        t.field(11).assign(w.feminine ? QStringLiteral("noun, feminine")
                                      : QStringLiteral("noun, masculine"));
        if (i % 5 == 0) {
            t.field(12).assign(QStringLiteral("recordings/p%1.wav").arg(number));
            t.field(13).assign(QStringLiteral("recordings/s%1.wav").arg(number));
            t.field(19).assign(
                QStringLiteral("2024-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        }
        t.field(14).assign(primary);
        t.field(15).assign(secondary);
        if (i % 7 == 0)
            t.field(16).assign(QStringLiteral("my own note on ") + bareWord(primary));
        if (i % 11 == 0) {
            t.field(17).assign(primary.toUpper());
            t.field(18).assign(secondary.toUpper());
        }
        t.field(20).assign(QStringLiteral("audio/es/food/%1.ogg").arg(number));
        t.field(21).assign(QStringLiteral("audio/en/food/%1.ogg").arg(number));
        t.field(25).assign(QStringLiteral("images/food/") + bareWord(secondary)
                           + QStringLiteral(".jpg"));
        t.field(26).assign(QStringLiteral("food"));
        t.append();

        expected.banked += banked ? 1 : 0;
        highestAudio = std::max(highestAudio, audioNumber);
    }
    t.close();
    expected.nextAudioNumber = highestAudio + 1;
    return expected;
}

// The engine's normal read loop over every record.
int countBanked(const QString &path, const std::optional<DatabaseKey> &key)
{
    Table t(path, OpenMode::ReadOnly, key);
    int count = 0;
    for (bool more = t.first(); more; more = t.skip())
        count += t.field(BankedField).text().trimmed() == QLatin1String("Yes") ? 1 : 0;
    return count;
}

// The least any scan has to do: read the whole file into memory in one go and, for an
// encrypted table, decrypt its record area in one pass.
void readWholeFile(const QString &path, std::vector<char> &buffer, bool decrypt,
                   const std::optional<DatabaseKey> &key)
{
    const dbf::DbfFile file(path, false);
    const std::int64_t size = file.size();
    buffer.resize(std::size_t(size));
    file.readAt(0, buffer.data(), size);
    if (!decrypt)
        return;
    const dbf::DbfHeader header
        = dbf::DbfHeader::read(path, size, [&](std::int64_t offset, std::int64_t length) {
              return QByteArray(buffer.data() + offset, qsizetype(length));
          });
    dbf::RecordCipher::Nonce nonce;
    std::copy(header.nonce.begin(), header.nonce.end(), nonce.begin());
    const dbf::RecordCipher cipher(*key, nonce);
    cipher.apply(0, reinterpret_cast<std::uint8_t *>(buffer.data()) + header.headerLength,
                 std::size_t(header.recordCount) * header.recordLength);
}

// The next free audio number: one more than the highest in the table.
int nextAudioNumber(const QString &path, const std::optional<DatabaseKey> &key)
{
    Table t(path, OpenMode::ReadOnly, key);
    int highest = 0;
    for (bool more = t.first(); more; more = t.skip())
        highest = std::max(highest, int(t.field(AudioNoField).toInt()));
    return highest + 1;
}

// Reads every record, puts them in a random order and writes them back in that order.
void shuffleTable(const QString &path, const std::optional<DatabaseKey> &key)
{
    Table t(path, OpenMode::ReadWrite, key);
    const int fields = t.fieldCount();
    std::vector<QStringList> records;
    records.reserve(std::size_t(t.recordCount()));
    for (bool more = t.first(); more; more = t.skip()) {
        QStringList values;
        values.reserve(fields);
        for (int f = 1; f <= fields; ++f)
            values.append(t.field(f).text());
        records.push_back(std::move(values));
    }
    std::mt19937 random(ShuffleSeed);
    std::shuffle(records.begin(), records.end(), random);
    for (std::size_t i = 0; i < records.size(); ++i) {
        t.go(int(i) + 1);
        for (int f = 1; f <= fields; ++f)
            t.field(f).assign(records[i][f - 1]);
    }
    t.close();
}

// After a shuffle the table holds the same words, banked as before, in another order.
QString checkShuffled(const QString &path, const std::optional<DatabaseKey> &key,
                      const Expected &expected)
{
    Table t(path, OpenMode::ReadOnly, key);
    std::vector<int> numbers;
    numbers.reserve(std::size_t(t.recordCount()));
    int banked = 0;
    for (bool more = t.first(); more; more = t.skip()) {
        const int number = int(t.field(WordNoField).toInt());
        numbers.push_back(number);
        const Word &w = Words[(number - 1) % WordCount];
        if (t.field(3).text() != QString::fromUtf8(w.primary))
            return QStringLiteral("word %1 lost its primary text").arg(number);
        const bool isBanked = t.field(BankedField).text().trimmed() == QLatin1String("Yes");
        if (isBanked != ((number - 1) % 3 == 0))
            return QStringLiteral("word %1 lost its banked flag").arg(number);
        banked += isBanked ? 1 : 0;
    }
    if (banked != expected.banked)
        return QStringLiteral("%1 words banked instead of %2").arg(banked).arg(expected.banked);
    if (numbers.size() > 2 && std::is_sorted(numbers.begin(), numbers.end()))
        return QStringLiteral("the order did not change");
    std::sort(numbers.begin(), numbers.end());
    std::vector<int> all(numbers.size());
    std::iota(all.begin(), all.end(), 1);
    if (numbers != all)
        return QStringLiteral("word numbers were lost or duplicated");
    return {};
}

template<typename Work> double bestMs(int rounds, Work work)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

template<typename Work> double onceMs(Work work)
{
    return bestMs(1, work);
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

struct Variant
{
    QString suffix; // "plain" or "encrypted"
    QString path;
    std::optional<DatabaseKey> key;
};

} // namespace

int runTableBench(const TableBenchOptions &options, QTextStream &out, QTextStream &err)
{
    std::optional<QTemporaryDir> temporary;
    QString folder = options.folder;
    if (folder.isEmpty()) {
        temporary.emplace();
        if (!temporary->isValid()) {
            err << "cannot create a temporary folder: " << temporary->errorString() << Qt::endl;
            return 2;
        }
        folder = temporary->path();
    } else if (!QDir().mkpath(folder)) {
        err << "cannot create the folder " << folder << Qt::endl;
        return 2;
    }

    const DatabaseKey key = DatabaseKey::fromText(DatabaseKey::defaultText());
    const std::vector<Variant> variants = {
        { QStringLiteral("plain"), QDir(folder).filePath(QStringLiteral("words_plain.dbf")), {} },
        { QStringLiteral("encrypted"), QDir(folder).filePath(QStringLiteral("words_encrypted.dbf")),
          key },
    };
    const int rounds = std::max(1, options.rounds);
    int failures = 0;
    auto fail = [&](const QString &message) {
        err << "FAILED: " << message << Qt::endl;
        ++failures;
    };

    out << "records: " << options.records << Qt::endl;
    Expected expected;
    for (const Variant &v : variants) {
        err << "creating the " << v.suffix << " table in " << folder << Qt::endl;
        const double ms = onceMs([&] { expected = fillTable(v.path, options.records, v.key); });
        out << "create_ms_" << v.suffix << ": " << oneDecimal(ms) << Qt::endl;
    }
    out << "file_mb: " << twoDecimals(double(QFileInfo(variants[0].path).size()) / 1e6) << Qt::endl;

    std::vector<char> buffer;
    for (const Variant &v : variants) {
        const bool encrypted = v.key.has_value();
        // The warm-up brings the file into the page cache and the buffer into memory.
        readWholeFile(v.path, buffer, encrypted, v.key);
        int count = 0;
        double countMs = std::numeric_limits<double>::max();
        double readMs = std::numeric_limits<double>::max();
        for (int i = 0; i < rounds; ++i) {
            readMs = std::min(readMs,
                              onceMs([&] { readWholeFile(v.path, buffer, encrypted, v.key); }));
            countMs = std::min(countMs, onceMs([&] { count = countBanked(v.path, v.key); }));
        }
        out << "banked_" << v.suffix << ": " << count << Qt::endl;
        out << "count_ms_" << v.suffix << ": " << oneDecimal(countMs) << Qt::endl;
        out << "read_ms_" << v.suffix << ": " << oneDecimal(readMs) << Qt::endl;
        out << "count_ratio_" << v.suffix << ": " << twoDecimals(countMs / readMs) << Qt::endl;
        if (count != expected.banked)
            fail(QStringLiteral("%1 table: %2 banked words counted, %3 expected")
                     .arg(v.suffix)
                     .arg(count)
                     .arg(expected.banked));
    }
    buffer = {};

    for (const Variant &v : variants) {
        int next = 0;
        const double ms = bestMs(rounds, [&] { next = nextAudioNumber(v.path, v.key); });
        const QString name = v.key ? QStringLiteral("next_audio_number_ms_encrypted")
                                   : QStringLiteral("next_audio_number_ms");
        out << name << ": " << oneDecimal(ms) << Qt::endl;
        if (next != expected.nextAudioNumber)
            fail(QStringLiteral("%1 table: next audio number %2, %3 expected")
                     .arg(v.suffix)
                     .arg(next)
                     .arg(expected.nextAudioNumber));
    }

    for (const Variant &v : variants) {
        const double ms = onceMs([&] { shuffleTable(v.path, v.key); });
        const QString name
            = v.key ? QStringLiteral("shuffle_ms_encrypted") : QStringLiteral("shuffle_ms");
        out << name << ": " << oneDecimal(ms) << Qt::endl;
        const QString problem = checkShuffled(v.path, v.key, expected);
        if (!problem.isEmpty())
            fail(QStringLiteral("%1 table after the shuffle: %2").arg(v.suffix, problem));
    }

    return failures == 0 ? 0 : 1;
}

} // namespace bench
