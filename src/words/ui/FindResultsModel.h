#pragma once

#include "words/WordFinder.h"

#include <QAbstractTableModel>

// The matches of a search as the Find window's result grid shows them: column 0 the primary
// word, 1 the secondary word, 2 the picture, 3 its archive, 6 the table ("food.dbf") or "Word
// Removed". The translation's audio is looked up when a word is chosen
// (WordFinder::translationAudio), not for every match. The window shows only the searched side's
// column. A search without matches shows one row with a notice in that column.
class FindResultsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        PrimaryColumn = 0,
        SecondaryColumn = 1,
        PictureColumn = 2,
        ArchiveColumn = 3,
        SourceColumn = 6,
        ColumnCount = 7
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setResults(QList<WordFinder::Result> results);
    // No match: one row whose `column` shows `notice`.
    void setNoMatch(int column, const QString &notice);
    void clear();

    const QList<WordFinder::Result> &results() const { return m_results; }
    // The result of a row; nullptr for the notice row or a row out of range.
    const WordFinder::Result *result(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<WordFinder::Result> m_results;
    QString m_notice;
    int m_noticeColumn = -1;
};
