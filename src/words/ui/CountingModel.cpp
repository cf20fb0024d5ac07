/*
 * Flat list model whose rows are the numbers 1 to m_count, computed in data() on request; the
 * count is its only state.
 */
#include "words/ui/CountingModel.h"

#include <algorithm>

CountingModel::CountingModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int CountingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant CountingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_count)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return QString::number(index.row() + 1);
    return {};
}

void CountingModel::setCount(int count)
{
    beginResetModel();
    m_count = std::max(0, count);
    endResetModel();
}
