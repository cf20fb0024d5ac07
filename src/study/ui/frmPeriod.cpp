#include "study/ui/frmPeriod.h"
#include "ui_frmPeriod.h"

#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"

#include <QHeaderView>

namespace {

// Widths are given in twips (1/1440 inch).
int pixels(const QWidget *widget, int twips)
{
    return twips * widget->logicalDpiX() / 1440;
}

} // namespace

frmPeriod::frmPeriod(Session &session, DialogService &dialogs, QWidget *parent,
                     TimeKeeping::Today today)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmPeriod>())
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);

    const QList<TimeKeeping::DetailRow> rows
        = TimeKeeping(session, dialogs, std::move(today)).details();
    ui->flx1->setColumnCount(2);
    ui->flx1->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        ui->flx1->setItem(row, 0, new QTableWidgetItem(rows[row].label));
        ui->flx1->setItem(row, 1, new QTableWidgetItem(rows[row].value));
    }
    // Every label and figure shows at once, whatever the font: the columns take their widest
    // text and the table the height of all its rows, so the window is never smaller.
    QTableWidget *grid = ui->flx1;
    grid->resizeColumnsToContents();
    grid->setColumnWidth(0, qMax(grid->columnWidth(0), pixels(this, 2500)));
    grid->setColumnWidth(1, qMax(grid->columnWidth(1), pixels(this, 2100)));
    grid->resizeRowsToContents();
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = 2 * grid->frameWidth();
    grid->setMinimumSize(grid->horizontalHeader()->length() + frame,
                         grid->verticalHeader()->length() + frame);
    SpecialFontRules::install(this, session);

    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

frmPeriod::~frmPeriod() = default;
