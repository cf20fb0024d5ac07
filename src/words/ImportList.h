#pragma once

#include "words/WordImport.h"
#include "words/WordLists.h"

#include <QList>
#include <QString>

// The rows of the import window: the words read from list files, each marked for import and
// knowing its file and row, followed by the words the chosen category already holds, shown for
// reference. Rows are kept by what they are, not where they stand, so sorting, reading a second
// file or choosing another category never imports a word twice or drops one.
class ImportList
{
public:
    struct Row
    {
        WordLists::ListWord word;
        bool toImport = false; // read from a file; false for a word of the chosen category
        QString file;
        int sourceRow = 0;
    };

    enum class Order { None, Ascending, Descending };

    const QList<Row> &rows() const { return m_rows; }
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int toImportCount() const;
    bool waiting() const { return toImportCount() > 0; }

    // Adds the words read from `file` after the rows read before (replace: instead of them, as a
    // spreadsheet does). The category's words stay last.
    void addRead(const QList<WordLists::ListWord> &words, const QString &file, bool replace);
    // Shows `words` as the chosen category's (replacing those of a category chosen before).
    void setCategoryWords(const QList<WordLists::ListWord> &words);
    // Removes row `row` (0-based); false when there is no such row.
    bool remove(int row);
    void clear();

    // Sorts by column 1 (primary) or 2 (secondary): ascending, or descending when that column
    // was last sorted ascending. Returns the order now in force.
    Order sortBy(int column);
    int sortColumn() const { return m_sortColumn; }
    Order order() const { return m_order; }

    // The rows to import, in the order they stand.
    QList<WordImport::Row> toImport() const;

private:
    void resort();

    QList<Row> m_rows;
    int m_sortColumn = 0;
    Order m_order = Order::None;
};
