#pragma once

#include <QList>

class QTableWidget;

// Column widths given in twips (1/1440 inch), as the windows' designs give them.
namespace GridWidths {

int pixels(const QTableWidget *grid, int twips);
void set(QTableWidget *grid, const QList<int> &twips);

} // namespace GridWidths
