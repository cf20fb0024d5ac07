/*
 * Holds the grid's rows in m_rows, each packed by pack() into one string plus cell end offsets,
 * and serves cells through shown(), which maps a view row to a stored row. While m_filterColumn is
 * 0 or more, m_shown lists the stored indexes that passed applyFilter, and rowCount, data, setRow,
 * row and cell all go through it. m_placeholder marks the single blank row kept when there are no
 * words; appendRow overwrites it and setRows restores it. Changes that can move rows use model
 * resets; a plain append uses an insert.
 */
#include "words/ui/WordGridModel.h"

#include <algorithm>
#include <numeric>

using namespace ManageWords;

WordGridModel::WordGridModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_headings(ColumnCount)
{
    m_rows.append(Row());
}

int WordGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(filtered() ? m_shown.size() : m_rows.size());
}

int WordGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WordGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const Row *found = shown(index.row());
    if (!found || index.column() < 0 || index.column() >= ColumnCount)
        return {};
    return cellOf(*found, index.column()).toString();
}

QVariant WordGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        && section >= 0 && section < ColumnCount)
        return m_headings.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool WordGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                                  int role)
{
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0
        || section >= ColumnCount)
        return false;
    m_headings[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

WordGridModel::Row WordGridModel::pack(const QStringList &values)
{
    Row row;
    // Cells are concatenated and ends[c] records the running length after cell c; with first cells
    // "cat", "dog", "" the text is "catdog" and ends are 3, 6, 6. Missing values count as empty,
    // and the total is reserved first so the string grows once.
    qsizetype length = 0;
    for (int column = 0; column < ColumnCount; ++column)
        length += values.value(column).size();
    row.text.reserve(length);
    for (int column = 0; column < ColumnCount; ++column) {
        row.text += values.value(column);
        row.ends[column] = quint32(row.text.size());
    }
    return row;
}

QStringView WordGridModel::cellOf(const Row &row, int column) const
{
    // A cell starts where the one before it ends: with ends 3, 6, 6, column 1 is 3 characters from
    // 3, "dog", and column 2 is empty.
    const quint32 start = column == 0 ? 0 : row.ends[column - 1];
    return QStringView(row.text).sliced(start, row.ends[column] - start);
}

const WordGridModel::Row *WordGridModel::shown(int row) const
{
    // Bounds follow rowCount(), so the view row is checked against the filtered count before it is
    // mapped through m_shown.
    if (row < 0 || row >= rowCount())
        return nullptr;
    return &m_rows.at(filtered() ? m_shown.at(row) : row);
}

void WordGridModel::setRows(const QList<QStringList> &rows)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(std::max<qsizetype>(rows.size(), 1));
    for (const QStringList &values : rows)
        m_rows.append(pack(values));
    m_placeholder = m_rows.isEmpty();
    if (m_placeholder)
        m_rows.append(Row());
    m_filterColumn = -1;
    m_shown.clear();
    endResetModel();
}

void WordGridModel::appendRow(const QStringList &values)
{
    if (m_placeholder) {
        // The placeholder is overwritten in place: unfiltered, the row count stays 1 and only a
        // data change is signalled; filtered, the blank row was never shown, so the shown set is
        // rebuilt.
        m_rows.first() = pack(values);
        m_placeholder = false;
        if (filtered()) {
            beginResetModel();
            applyFilter();
            endResetModel();
        } else {
            emit dataChanged(index(0, 0), index(0, ColumnCount - 1));
        }
        return;
    }
    if (filtered()) {
        // The new row shows only when it passes the filter.
        m_rows.append(pack(values));
        // Where the new row lands among the shown rows depends on the filter, so the view is reset
        // rather than told of one insert.
        beginResetModel();
        applyFilter();
        endResetModel();
        return;
    }
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append(pack(values));
    endInsertRows();
}

void WordGridModel::setRow(int row, const QStringList &values)
{
    if (!shown(row))
        return;
    // The new text is stored without filtering again; the row keeps its view position until the
    // next filter or sort.
    m_rows[filtered() ? m_shown.at(row) : row] = pack(values);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

QStringList WordGridModel::row(int row) const
{
    QStringList values(ColumnCount);
    if (const Row *found = shown(row)) {
        for (int column = 0; column < ColumnCount; ++column)
            values[column] = cellOf(*found, column).toString();
    }
    return values;
}

QString WordGridModel::cell(int row, int column) const
{
    const Row *found = shown(row);
    if (!found || column < 0 || column >= ColumnCount)
        return QString();
    return cellOf(*found, column).toString();
}

int WordGridModel::wordCount() const
{
    return m_placeholder ? 0 : int(m_rows.size());
}

void WordGridModel::sortByPrimary()
{
    beginResetModel();
    // An index list is sorted and the rows are then moved once in that order, rather than swapping
    // whole rows during the sort.
    QList<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return cellOf(m_rows.at(a), PrimaryColumn)
                   .compare(cellOf(m_rows.at(b), PrimaryColumn), Qt::CaseInsensitive)
            < 0;
    });
    QList<Row> sorted;
    sorted.reserve(m_rows.size());
    for (const int at : std::as_const(order))
        sorted.append(std::move(m_rows[at]));
    m_rows = std::move(sorted);
    // m_shown held indexes into the old order, so it is rebuilt against the new one.
    if (filtered())
        applyFilter();
    endResetModel();
}

int WordGridModel::filter(int column, const QString &text)
{
    beginResetModel();
    // Any column turns filtering on: -3 clamps to 0 and a column past the end to the last one, so
    // filtered() is true afterwards.
    m_filterColumn = std::clamp(column, 0, ColumnCount - 1);
    m_filterText = text.trimmed();
    applyFilter();
    endResetModel();
    return int(m_shown.size());
}

void WordGridModel::clearFilter()
{
    if (!filtered())
        return;
    beginResetModel();
    m_filterColumn = -1;
    m_shown.clear();
    endResetModel();
}

void WordGridModel::applyFilter()
{
    m_shown.clear();
    for (int at = 0; at < m_rows.size(); ++at) {
        const QStringView text = cellOf(m_rows.at(at), m_filterColumn);
        // A row whose cell in the filter column is empty never shows, so every filter hides the
        // placeholder row.
        if (!text.isEmpty() && passesFilter(text.toString(), m_filterText))
            m_shown.append(at);
    }
}

int WordGridModel::longestRow(int column) const
{
    if (column < 0 || column >= ColumnCount)
        return -1;
    int longest = -1;
    qsizetype longestLength = 0;
    for (int at = 0; at < rowCount(); ++at) {
        const qsizetype length = cellOf(*shown(at), column).size();
        // Only a strictly longer text replaces the best, so the first of equally long cells wins;
        // no rows or an all-empty column leave -1. The result is a view row.
        if (length > longestLength) {
            longest = at;
            longestLength = length;
        }
    }
    return longest;
}
