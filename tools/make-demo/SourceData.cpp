/*
 * Reads the demo's source data folder of UTF-8 text files: tab-separated tables with a header row,
 * and plain line lists. readLines and readTable turn each file into rows of trimmed cells.
 * SourceData's methods pick the columns they need, check them and throw BuildError on the first
 * bad file or row. Rows of words and sample lists also go through answerInExample, so an example
 * sentence may not show the answer to its own word. The constructor checks only that languages.tsv
 * exists; every other file is read when its method is called.
 */
#include "make-demo/SourceData.h"

#include "make-demo/BuildError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw BuildError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // Splitting on '\n' and dropping a trailing '\r' accepts both LF and CR LF line ends. Trailing
    // blank lines are then removed, so a final newline adds no empty row.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

// The rows of a tab-separated file whose first line names the columns; each row holds exactly
// the columns asked for, in that order.
QList<QStringList> readTable(const QString &path, const QStringList &columns)
{
    const QStringList lines = readLines(path);
    if (lines.isEmpty())
        throw BuildError(QStringLiteral("%1 is empty").arg(path));
    // Columns are found by name, so their order in the file does not matter, and extra columns are
    // allowed but ignored.
    const QStringList header = lines.first().split(QLatin1Char('\t'));
    QList<int> positions;
    for (const QString &column : columns) {
        const int at = header.indexOf(column);
        if (at < 0)
            throw BuildError(QStringLiteral("%1 has no column \"%2\"").arg(path, column));
        positions << at;
    }
    QList<QStringList> rows;
    // n starts at 1 to skip the header. Interior blank lines stay in `lines`, so n + 1 in an error
    // is the file's own one-based line number.
    for (int n = 1; n < lines.size(); ++n) {
        if (lines[n].trimmed().isEmpty())
            continue;
        const QStringList cells = lines[n].split(QLatin1Char('\t'));
        // Every non-blank row must have as many cells as the header, so a row with a missing or
        // extra tab stops the build.
        if (cells.size() != header.size())
            throw BuildError(QStringLiteral("%1 line %2: %3 columns, the header has %4")
                                 .arg(path)
                                 .arg(n + 1)
                                 .arg(cells.size())
                                 .arg(header.size()));
        QStringList row;
        for (int at : positions)
            row << cells[at].trimmed();
        rows << row;
    }
    return rows;
}

// An answer as it may stand in a sentence: letter case folded, without the punctuation around it
// and without a leading article ("la manzana" -> "manzana", "to be" -> "be", "où ?" -> "où").
QString answerCore(const QString &answer)
{
    static const QString punctuation = QStringLiteral("?!.¿¡,;:");
    // Example: "¿La manzana?" case-folds to "¿la manzana?", loses "¿" and "?", and then loses the
    // article "la ", leaving "manzana".
    QString core = answer.trimmed().toCaseFolded();
    const auto strippable = [](QChar c) { return c.isSpace() || punctuation.contains(c); };
    while (!core.isEmpty() && strippable(core.front()))
        core.remove(0, 1);
    while (!core.isEmpty() && strippable(core.back()))
        core.chop(1);
    static const char *const articles[]
        = { "el ",  "la ",   "los ", "las ",  "le ",   "les ", "l'",   "l’",
            "un ",  "una ",  "une ", "unos ", "unas ", "der ", "die ", "das ",
            "ein ", "eine ", "the ", "a ",    "an ",   "to " };
    for (const char *article : articles) {
        const QString a = QString::fromUtf8(article);
        // Only the first matching article in the list is removed, and only when more text follows
        // it. The list is lower-case to match the case-folded core.
        if (core.startsWith(a) && core.size() > a.size())
            return core.mid(a.size()).trimmed();
    }
    return core;
}

// Rows whose example holds an answer stop the build: the example is shown beside the asked word.
void checkExample(const QString &file, const QStringList &row)
{
    // The English word, the translation and the alternative are each looked for in the example.
    const QString given = answerInExample({ row[0], row[1], row[2] }, row[3]);
    if (!given.isEmpty())
        throw BuildError(QStringLiteral("%1: the example of \"%2\" holds the answer \"%3\": %4")
                             .arg(file, row[0], given, row[3]));
}

} // namespace

QString answerInExample(const QStringList &answers, const QString &example)
{
    const QString text = example.toCaseFolded();
    for (const QString &answer : answers) {
        const QString core = answerCore(answer);
        // Empty answers, such as an empty alternative, are skipped, so they cannot match.
        if (core.isEmpty())
            continue;
        // At the start of a word, so that "manos" gives "mano" away but "someone" keeps "one".
        for (qsizetype at = text.indexOf(core); at >= 0; at = text.indexOf(core, at + 1)) {
            if (at == 0 || !text.at(at - 1).isLetterOrNumber())
                return answer;
        }
    }
    return {};
}

SourceData::SourceData(const QString &folder)
    : m_folder(QDir(folder).absolutePath())
{
    if (!QFileInfo(m_folder + QStringLiteral("/languages.tsv")).isFile())
        throw BuildError(QStringLiteral("%1 holds no languages.tsv: not the data folder")
                             .arg(QDir::toNativeSeparators(m_folder)));
}

QString SourceData::path(const QString &relative) const
{
    return m_folder + QLatin1Char('/') + relative;
}

QList<SourceLanguage> SourceData::languages() const
{
    const QString file = path(QStringLiteral("languages.tsv"));
    QList<SourceLanguage> list;
    for (const QStringList &row :
         readTable(file,
                   { QStringLiteral("language"), QStringLiteral("installed"),
                     QStringLiteral("size_mb") })) {
        // The installed column must be exactly "0" or "1"; size_mb is kept as the text it is.
        if (row[0].isEmpty() || (row[1] != QLatin1String("0") && row[1] != QLatin1String("1")))
            throw BuildError(QStringLiteral("%1: bad line for \"%2\"").arg(file, row[0]));
        list.append({ row[0], row[1] == QLatin1String("1"), row[2] });
    }
    return list;
}

bool SourceData::hasVocabulary(const QString &language) const
{
    return QFileInfo(path(QStringLiteral("vocabulary/") + language)).isDir();
}

QList<SourceWord> SourceData::words(const QString &language, const QString &tag) const
{
    const QString file = path(QStringLiteral("vocabulary/%1/%2.tsv").arg(language, tag));
    // A language without a file for this category gets an empty list, not an error.
    if (!QFileInfo::exists(file))
        return {};
    QList<SourceWord> list;
    for (const QStringList &row :
         readTable(file,
                   { QStringLiteral("english"), QStringLiteral("translation"),
                     QStringLiteral("alternative"), QStringLiteral("example"),
                     QStringLiteral("annotation"), QStringLiteral("picture") })) {
        // English and translation are required; alternative, example, annotation and picture may
        // be empty.
        if (row[0].isEmpty() || row[1].isEmpty())
            throw BuildError(QStringLiteral("%1: a word without its translation").arg(file));
        checkExample(file, row);
        list.append({ row[0], row[1], row[2], row[3], row[4], row[5] });
    }
    return list;
}

QMap<QString, QList<QStringList>> SourceData::sampleLists(const QString &language) const
{
    QMap<QString, QList<QStringList>> lists;
    const QDir folder(path(QStringLiteral("lists/%1").arg(language)));
    for (const QFileInfo &file :
         folder.entryInfoList({ QStringLiteral("*.tsv") }, QDir::Files, QDir::Name)) {
        const QList<QStringList> rows
            = readTable(file.filePath(),
                        { QStringLiteral("english"), QStringLiteral("translation"),
                          QStringLiteral("alternative"), QStringLiteral("example") });
        for (const QStringList &row : rows)
            checkExample(file.filePath(), row);
        // Each list is keyed by its file name without the last extension ("Food.tsv" gives
        // "Food"), and QMap keeps the lists in key order.
        lists.insert(file.completeBaseName(), rows);
    }
    return lists;
}

QMap<int, QString> SourceData::texts(const QString &primary) const
{
    const QString file = path(QStringLiteral("texts/%1.tsv").arg(primary));
    QMap<int, QString> texts;
    for (const QStringList &row :
         readTable(file, { QStringLiteral("id"), QStringLiteral("text") })) {
        bool ok = false;
        const int id = row[0].toInt(&ok);
        // Ids must be whole numbers from 1 up with no repeats; gaps between them are allowed.
        if (!ok || id < 1 || texts.contains(id))
            throw BuildError(QStringLiteral("%1: bad or repeated id \"%2\"").arg(file, row[0]));
        texts.insert(id, row[1]);
    }
    return texts;
}

QStringList SourceData::tips(const QString &primary) const
{
    QStringList tips;
    // Unlike the category and keyboard files, the tips file must exist: readLines throws
    // BuildError when it cannot be opened.
    for (const QString &line : readLines(path(QStringLiteral("tips/%1.txt").arg(primary)))) {
        if (!line.trimmed().isEmpty())
            tips << line.trimmed();
    }
    return tips;
}

QStringList SourceData::specialCharacters(const QString &language) const
{
    const QString file = path(QStringLiteral("keyboard-letters/%1.txt").arg(language));
    // A language without a keyboard-letters file gets no special characters.
    if (!QFileInfo::exists(file))
        return {};
    QStringList characters;
    for (const QString &line : readLines(file)) {
        if (!line.trimmed().isEmpty())
            characters << line.trimmed();
    }
    return characters;
}

QString SourceData::helpPagePath(const QString &primary) const
{
    // Only the page's path is returned, after checking that the file exists; the page is not read
    // here.
    const QString file = path(QStringLiteral("help/%1.html").arg(primary));
    if (!QFileInfo::exists(file))
        throw BuildError(QStringLiteral("%1 is missing").arg(file));
    return file;
}
