/*
 * Serves a read-only three-column table to a Qt view: column 0 is always empty, columns 1 and 2
 * show the first and second strings of each stored row, and the horizontal headers come from a
 * list padded to three names. setWords and sort change the rows only inside a model reset, so the
 * view rereads every cell.
 */
#include "words/ui/PrintListModel.h"

#include <algorithm>

PrintListModel::PrintListModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_headings(3)
{ }

int PrintListModel::rowCount(const QModelIndex &parent) const
{
    // An empty list still reports one row, so the headings sit over a blank line; data() returns
    // nothing for it because its index is past m_rows.
    return parent.isValid() ? 0 : std::max(1, int(m_rows.size()));
}

int PrintListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant PrintListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int column = index.column();
    if (column != PrimaryColumn && column != SecondaryColumn)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_rows.at(index.row()).value(column - 1);
    if (role == Qt::TextAlignmentRole && column == SecondaryColumn && m_rightAligned)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

QVariant PrintListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        && section >= 0 && section < m_headings.size())
        return m_headings.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void PrintListModel::setHeadings(const QStringList &headings)
{
    m_headings = headings;
    while (m_headings.size() < 3)
        m_headings.append(QString());
    emit headerDataChanged(Qt::Horizontal, 0, 2);
}

void PrintListModel::setWords(const QList<QStringList> &words, int count)
{
    beginResetModel();
    // Example: five words with count 8 keep all five; a negative count keeps none.
    m_rows = words.mid(0, std::clamp(count, 0, int(words.size())));
    endResetModel();
}

void PrintListModel::sort(int column, Qt::SortOrder order)
{
    if (column != PrimaryColumn && column != SecondaryColumn)
        return;
    beginResetModel();
    const int at = column - 1;
    // Swapping the arguments gives descending order while stable_sort still keeps equal texts in
    // their earlier order.
    if (order == Qt::AscendingOrder)
        std::stable_sort(
            m_rows.begin(), m_rows.end(),
            [at](const QStringList &a, const QStringList &b) { return a.value(at) < b.value(at); });
    else
        std::stable_sort(
            m_rows.begin(), m_rows.end(),
            [at](const QStringList &a, const QStringList &b) { return b.value(at) < a.value(at); });
    endResetModel();
}
