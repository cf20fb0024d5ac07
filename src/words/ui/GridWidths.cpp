/*
 * Applies twip column widths to a table grid: pixels = twips × logical DPI ÷ 1440, truncated, and
 * a width of 0 hides the column.
 */
#include "words/ui/GridWidths.h"

#include <QTableWidget>

namespace GridWidths {

int pixels(const QTableWidget *grid, int twips)
{
    return twips * grid->logicalDpiX() / 1440;
}

void set(QTableWidget *grid, const QList<int> &twips)
{
    for (int c = 0; c < twips.size(); ++c) {
        if (twips[c] == 0)
            grid->setColumnHidden(c, true);
        else
            grid->setColumnWidth(c, pixels(grid, twips[c]));
    }
}

} // namespace GridWidths
