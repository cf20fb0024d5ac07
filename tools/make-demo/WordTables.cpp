/*
 * Fills a language module's word table folder. write creates one table per category that
 * CategoryLayout lists, using the hot-list layout for the hot list, and appends the words of each
 * matching CategoryWords entry through appendWord. It then writes the category list with
 * writeCategoryList. A category with no matching entry still gets its table, left empty.
 */
#include "make-demo/WordTables.h"

#include "core/dbf/Table.h"
#include "make-demo/BuildError.h"
#include "words/CategoryLayout.h"

#include <QDir>

namespace WordTables {

namespace {

namespace L = CategoryLayout;

void appendWord(dbf::Table &table, const QString &tag, const CategoryWords::Word &word)
{
    auto set = [&](int field, const QString &value) { table.field(field).assign(value); };
    table.appendStart();
    // WordNo and AudioNo both take the word's audio number. The originals copy the English and the
    // translation, and every recorded, changed and custom flag starts as L::No.
    table.field(L::WordNo).assignNumber(word.audioNo);
    table.field(L::AudioNo).assignNumber(word.audioNo);
    set(L::Primary, word.source.english);
    set(L::Secondary, word.source.translation);
    set(L::Alternative, word.source.alternative);
    set(L::Example, word.source.example);
    set(L::Banked, L::No);
    table.field(L::SpareNum).assignNumber(0);
    set(L::SpareFlag, QStringLiteral("N"));
    table.field(L::Credits).assignNumber(0);
    set(L::Annotation, word.source.annotation);
    set(L::PrimRecorded, L::No);
    set(L::SecRecorded, L::No);
    set(L::PrimOriginal, word.source.english);
    set(L::SecOriginal, word.source.translation);
    set(L::Custom, L::No);
    set(L::PrimChanged, L::No);
    set(L::SecChanged, L::No);
    set(L::Compared, L::No);
    // Image and ImageSet are set only for a word with a picture; ImageSet is the category tag.
    if (!word.pictureName.isEmpty()) {
        set(L::Image, word.pictureName);
        set(L::ImageSet, tag);
    }
    table.append();
}

} // namespace

void write(const QString &dbFolder, const dbf::DatabaseKey &key, const QString &language,
           const QList<CategoryWords> &filled)
{
    if (!QDir().mkpath(dbFolder))
        throw BuildError(QStringLiteral("cannot create %1").arg(dbFolder));
    for (const L::Category &category : L::categories()) {
        const QString path = dbFolder + QLatin1Char('/') + category.fileName();
        dbf::Table table = dbf::Table::create(
            path, category.index == L::HotList ? L::hotListTable() : L::categoryTable(), key);
        // filled is scanned once per category, so two entries of the same category are both
        // appended, in list order.
        for (const CategoryWords &words : filled) {
            if (words.category().index != category.index)
                continue;
            for (const CategoryWords::Word &word : words.words(language))
                appendWord(table, category.tag, word);
        }
        table.close();
    }
    writeCategoryList(dbFolder + QLatin1Char('/') + L::CatsFile, key);
}

void writeCategoryList(const QString &path, const dbf::DatabaseKey &key)
{
    dbf::Table table = dbf::Table::create(path, L::catsTable(), key);
    // CatsRecordCount records, each filling fields 1 to ListedCount. Field i takes the default for
    // the category at index i in that record.
    for (int record = 1; record <= L::CatsRecordCount; ++record) {
        table.appendStart();
        for (int index = 1; index <= L::ListedCount; ++index)
            table.field(index).assign(L::catsDefault(L::byIndex(index), record));
        table.append();
    }
    table.close();
}

} // namespace WordTables
