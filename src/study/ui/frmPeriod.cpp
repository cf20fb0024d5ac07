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
    ui->flx1->setColumnWidth(0, pixels(this, 2500));
    ui->flx1->setColumnWidth(1, pixels(this, 2100));
    SpecialFontRules::install(this, session);

    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

frmPeriod::~frmPeriod() = default;
