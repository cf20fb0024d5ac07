#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The grid of Print Words: the first `count` of a category's printable words (primary,
// secondary) in columns 1 and 2 (column 0 is empty and hidden), handed to the view cell by cell.
// A sort by either column orders the rows shown. An empty list shows one empty row under the
// headings.
class PrintListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int PrimaryColumn = 1;
    static constexpr int SecondaryColumn = 2;

    explicit PrintListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void setHeadings(const QStringList &headings);
    // Shows the first `count` (clamped to the list) of `words`, in their order.
    void setWords(const QList<QStringList> &words, int count);
    // Orders the rows by the text of `column` (1 or 2), equal texts keeping their order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The secondary column's texts are aligned to the right (Arabic).
    void setSecondaryRightAligned(bool right) { m_rightAligned = right; }

    // The rows shown, none for an empty list.
    const QList<QStringList> &rows() const { return m_rows; }

private:
    QList<QStringList> m_rows;
    QStringList m_headings;
    bool m_rightAligned = false;
};
