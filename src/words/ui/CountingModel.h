#pragma once

#include <QAbstractListModel>

// The numbers 1 to n as a list, each made when a view asks for it: a choice of "how many" with
// tens of thousands of entries costs no more to fill than one with ten.
class CountingModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit CountingModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setCount(int count);
    int count() const { return m_count; }

private:
    int m_count = 0;
};
