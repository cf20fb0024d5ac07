/*
 * Keeps the rows of the import grid: words read from list files, flagged toImport, and the
 * category's own words shown beside them. addRead() puts read rows ahead of category rows, and
 * every change is followed by resort(), which applies the active sort. toImport() hands the read
 * rows on with their file and row number.
 */
#include "words/ImportList.h"

#include <algorithm>

int ImportList::toImportCount() const
{
    return int(
        std::count_if(m_rows.begin(), m_rows.end(), [](const Row &r) { return r.toImport; }));
}

// The rows are split by flag and rebuilt with read rows first; `replace` drops only earlier read
// rows, never category words.
void ImportList::addRead(const QList<WordLists::ListWord> &words, const QString &file, bool replace)
{
    QList<Row> read;
    QList<Row> category;
    for (const Row &row : std::as_const(m_rows))
        (row.toImport ? read : category).append(row);
    if (replace)
        read.clear();
    // Numbers each word's row within this file from 1; the third word read gets 3.
    int n = 0;
    for (const WordLists::ListWord &word : words)
        read.append({ word, true, file, ++n });
    m_rows = read + category;
    resort();
}

void ImportList::setCategoryWords(const QList<WordLists::ListWord> &words)
{
    m_rows.removeIf([](const Row &r) { return !r.toImport; });
    for (const WordLists::ListWord &word : words)
        m_rows.append({ word, false, QString(), 0 });
    resort();
}

bool ImportList::remove(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    m_rows.removeAt(row);
    return true;
}

void ImportList::clear()
{
    m_rows.clear();
    m_sortColumn = 0;
    m_order = Order::None;
}

// For example, clicking column 1 twice gives Ascending then Descending, and then column 2 gives
// Ascending.
ImportList::Order ImportList::sortBy(int column)
{
    // Other columns leave the rows and order unchanged.
    if (column != 1 && column != 2)
        return m_order;
    m_order = (m_sortColumn == column && m_order == Order::Ascending) ? Order::Descending
                                                                      : Order::Ascending;
    m_sortColumn = column;
    resort();
    return m_order;
}

void ImportList::resort()
{
    if (m_order == Order::None)
        return;
    const auto key
        = [this](const Row &r) { return m_sortColumn == 1 ? r.word.primary : r.word.secondary; };
    // A stable sort keeps rows with equal texts in their current order.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row &a, const Row &b) {
        const int c = QString::localeAwareCompare(key(a), key(b));
        return m_order == Order::Ascending ? c < 0 : c > 0;
    });
}

QList<WordImport::Row> ImportList::toImport() const
{
    QList<WordImport::Row> rows;
    for (const Row &row : m_rows) {
        if (row.toImport)
            rows.append({ row.word, row.file, row.sourceRow });
    }
    return rows;
}
