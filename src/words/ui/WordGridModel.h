#pragma once

#include "words/ui/ManageWordsLogic.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The rows of the word management window's grid: one row per word, ColumnCount texts each (as
// ManageWords::rowOf gives them), kept compactly as one string per row with the ends of its cells,
// and handed to the view cell by cell as it paints. A filter shows only the rows whose text in one
// column contains a string; the rows it leaves out stay in the model and come back with the
// filter's end. An empty grid shows one empty row under the headings.
class WordGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit WordGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

    // Replaces every row (none: one empty row) and ends the filter.
    void setRows(const QList<QStringList> &rows);
    // Adds a row at the end; it takes the place of the empty row of an empty grid.
    void appendRow(const QStringList &values);
    // Replaces the cells of shown row `row`.
    void setRow(int row, const QStringList &values);
    // The cells of shown row `row`; empty texts outside the grid.
    QStringList row(int row) const;
    QString cell(int row, int column) const;
    // Words held, the rows a filter hides included; 0 for the empty row of an empty grid.
    int wordCount() const;

    // Rows in ascending order of their primary text, letter case ignored; equal texts keep their
    // order. A filter keeps showing the rows that pass it.
    void sortByPrimary();
    // Shows only the rows whose `column` is not empty and contains `text` (trimmed, letter case
    // ignored); returns how many.
    int filter(int column, const QString &text);
    void clearFilter();
    bool filtered() const { return m_filterColumn >= 0; }

    // The shown row holding the longest text of `column`; -1 when every cell of it is empty.
    int longestRow(int column) const;

private:
    struct Row
    {
        QString text; // the cells one after another
        std::array<quint32, ManageWords::ColumnCount> ends {}; // where each cell ends in `text`
    };
    static Row pack(const QStringList &values);
    QStringView cellOf(const Row &row, int column) const;
    // The row shown at view row `row`.
    const Row *shown(int row) const;
    void applyFilter();

    QList<Row> m_rows;
    bool m_placeholder = true; // m_rows holds the one empty row of an empty grid
    // The rows shown while filtered, as indexes into m_rows.
    QList<int> m_shown;
    int m_filterColumn = -1;
    QString m_filterText;
    QStringList m_headings;
};
