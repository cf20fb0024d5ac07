/*
 * Holds either one search's matches or a single no-match notice, never both. setResults and
 * setNoMatch each reset the model and discard the other's state. m_noticeColumn >= 0 marks notice
 * mode for rowCount and data.
 */
#include "words/ui/FindResultsModel.h"

void FindResultsModel::setResults(QList<WordFinder::Result> results)
{
    beginResetModel();
    m_results = std::move(results);
    m_notice.clear();
    m_noticeColumn = -1;
    endResetModel();
}

void FindResultsModel::setNoMatch(int column, const QString &notice)
{
    beginResetModel();
    m_results.clear();
    m_notice = notice;
    m_noticeColumn = column;
    endResetModel();
}

void FindResultsModel::clear()
{
    // An empty setResults also leaves notice mode, so the grid shows zero rows.
    setResults({});
}

const WordFinder::Result *FindResultsModel::result(int row) const
{
    return row >= 0 && row < m_results.size() ? &m_results[row] : nullptr;
}

int FindResultsModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // In notice mode there is exactly one row; m_results was cleared when the notice was set.
    return m_noticeColumn >= 0 ? 1 : int(m_results.size());
}

int FindResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FindResultsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    if (m_noticeColumn >= 0)
        return index.column() == m_noticeColumn ? QVariant(m_notice) : QVariant();
    const WordFinder::Result *r = result(index.row());
    if (!r)
        return {};
    switch (index.column()) {
    case PrimaryColumn:
        return r->primary;
    case SecondaryColumn:
        return r->secondary;
    case PictureColumn:
        return r->pictureName;
    case ArchiveColumn:
        return r->archiveName;
    case SourceColumn:
        return r->source;
    default:
        return QString();
    }
}
