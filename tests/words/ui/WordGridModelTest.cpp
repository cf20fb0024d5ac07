/*
 * Exercises WordGridModel as a table of fixed-width rows. An empty grid shows one blank row, which
 * the first added word replaces, and reads outside the grid give empty cells. A case-insensitive
 * stable sort and a substring filter change only which rows are shown and in what order, and
 * longestRow works on the shown rows. Headings return what was set, within the column range.
 */
#include "words/ui/WordGridModel.h"

#include <gtest/gtest.h>

using namespace ManageWords;

namespace {

// Fills the primary, secondary, record-number and image-set cells, e.g. record 2 gives "2" and
// "set2"; every other column stays empty.
QStringList gridRow(const QString &primary, const QString &secondary, int record)
{
    QStringList row(ColumnCount);
    row[PrimaryColumn] = primary;
    row[SecondaryColumn] = secondary;
    row[RecordNumberColumn] = QString::number(record);
    row[ImageSetColumn] = QStringLiteral("set%1").arg(record);
    return row;
}

// Reads through index() and data(), so it sees the rows as shown after any sort or filter.
QStringList shownPrimaries(const WordGridModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, PrimaryColumn).data().toString();
    return texts;
}

} // namespace

TEST(WordGridModelTest, RowsGiveBackEveryCellAndAnEmptyGridShowsOneEmptyRow)
{
    WordGridModel model;
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.wordCount(), 0);
    EXPECT_TRUE(model.cell(0, PrimaryColumn).isEmpty());

    // Cells of every length, empty ones between them, and text of several scripts.
    QStringList full(ColumnCount);
    // Every third column is empty; otherwise column c holds c*11 copies of one character, e.g.
    // column 1 holds 11 copies of the character after é.
    for (int column = 0; column < ColumnCount; ++column)
        full[column] = column % 3 == 0 ? QString() : QString(column * 11, QChar(u'é' + column));
    full[SecondaryColumn] = QStringLiteral("苹果 🍎 تفاحة");
    model.setRows({ full, gridRow(QStringLiteral("b"), QStringLiteral("y"), 2) });
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.wordCount(), 2);
    EXPECT_EQ(model.row(0), full);
    EXPECT_EQ(model.index(0, SecondaryColumn).data().toString(), full[SecondaryColumn]);
    EXPECT_EQ(model.cell(1, ImageSetColumn), QStringLiteral("set2"));
    // row() and cell() past the last row or column give empty text rather than failing.
    EXPECT_EQ(model.row(2), QStringList(ColumnCount)) << "outside the grid";
    EXPECT_TRUE(model.cell(0, ColumnCount).isEmpty());

    model.setRows({});
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.wordCount(), 0);
    model.appendRow(gridRow(QStringLiteral("a"), QStringLiteral("x"), 1));
    EXPECT_EQ(model.rowCount(), 1) << "the first word takes the empty row's place";
    EXPECT_EQ(model.wordCount(), 1);
    model.appendRow(gridRow(QStringLiteral("c"), QStringLiteral("z"), 2));
    EXPECT_EQ(shownPrimaries(model), (QStringList { QStringLiteral("a"), QStringLiteral("c") }));
}

TEST(WordGridModelTest, FilterShowsMatchingRowsThroughSortsEditsAndAdditions)
{
    WordGridModel model;
    model.setRows({ gridRow(QStringLiteral("Pear"), QStringLiteral("pera"), 1),
                    gridRow(QStringLiteral("apple"), QStringLiteral("manzana"), 2),
                    gridRow(QStringLiteral("bread"), QStringLiteral("pan"), 3),
                    gridRow(QStringLiteral("APPLE"), QStringLiteral("poma"), 4),
                    gridRow(QString(), QStringLiteral("hueco"), 5) });
    model.sortByPrimary();
    EXPECT_EQ(shownPrimaries(model),
              (QStringList { QString(), QStringLiteral("apple"), QStringLiteral("APPLE"),
                             QStringLiteral("bread"), QStringLiteral("Pear") }))
        << "letter case ignored, equal texts in their order";

    // The filter text is trimmed and matched inside the cell without regard to case, so " EA "
    // matches bread and Pear; the return value is the number of shown rows.
    EXPECT_EQ(model.filter(PrimaryColumn, QStringLiteral(" EA ")), 2);
    EXPECT_EQ(shownPrimaries(model),
              (QStringList { QStringLiteral("bread"), QStringLiteral("Pear") }));
    // In the secondary column, "a" matches pera, manzana, pan and poma but not hueco.
    EXPECT_EQ(model.filter(SecondaryColumn, QStringLiteral("a")), 4) << "the secondary column";
    EXPECT_EQ(model.filter(PrimaryColumn, QStringLiteral("zz")), 0);
    EXPECT_EQ(model.wordCount(), 5) << "hidden rows stay in the grid";

    model.filter(PrimaryColumn, QStringLiteral("ea"));
    // An edit of a shown row reaches the word it shows, and a sort keeps the filter.
    model.setRow(1, gridRow(QStringLiteral("an ear"), QStringLiteral("oreja"), 1));
    model.sortByPrimary();
    EXPECT_EQ(shownPrimaries(model),
              (QStringList { QStringLiteral("an ear"), QStringLiteral("bread") }));
    // Appended rows are checked against the active filter, so plum stays hidden and tea is shown.
    model.appendRow(gridRow(QStringLiteral("plum"), QStringLiteral("ciruela"), 6));
    EXPECT_EQ(model.rowCount(), 2) << "a row that does not pass stays hidden";
    model.appendRow(gridRow(QStringLiteral("tea"), QStringLiteral("té"), 7));
    EXPECT_EQ(model.rowCount(), 3);

    // With the filter cleared, all seven rows show in the last sort's order followed by the two
    // appended rows: the empty primary first, then "an ear".
    model.clearFilter();
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.cell(1, PrimaryColumn), QStringLiteral("an ear"));
}

TEST(WordGridModelTest, LongestRowIsFoundAmongTheShownRows)
{
    WordGridModel model;
    // The empty grid's placeholder row does not count as a row.
    EXPECT_EQ(model.longestRow(PrimaryColumn), -1) << "an empty grid";
    model.setRows({ gridRow(QStringLiteral("a rather long text"), QStringLiteral("x"), 1),
                    gridRow(QStringLiteral("tea"), QStringLiteral("a long translation"), 2),
                    gridRow(QStringLiteral("steak"), QStringLiteral("y"), 3) });
    EXPECT_EQ(model.longestRow(PrimaryColumn), 0);
    EXPECT_EQ(model.longestRow(SecondaryColumn), 1);
    // Only tea and steak contain "ea", so the answer is an index among the shown rows, not the
    // row's place in the full grid.
    model.filter(PrimaryColumn, QStringLiteral("ea"));
    EXPECT_EQ(model.longestRow(PrimaryColumn), 1) << "steak, the second shown row";
}

TEST(WordGridModelTest, HeadingsAreTheOnesSet)
{
    WordGridModel model;
    EXPECT_TRUE(model.setHeaderData(PrimaryColumn, Qt::Horizontal, QStringLiteral("English")));
    // A column past the last is refused, and a heading that was never set reads as empty.
    EXPECT_FALSE(model.setHeaderData(ColumnCount, Qt::Horizontal, QStringLiteral("none")));
    EXPECT_EQ(model.headerData(PrimaryColumn, Qt::Horizontal).toString(),
              QStringLiteral("English"));
    EXPECT_TRUE(model.headerData(SecondaryColumn, Qt::Horizontal).toString().isEmpty());
}
