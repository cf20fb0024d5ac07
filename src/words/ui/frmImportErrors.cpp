/*
 * Shows the faulty lines of a comma-separated word list in a modal dialog. Each LineError becomes
 * one grid row of line, error and text, under a fixed title and the caller's information text. run
 * builds the dialog on the stack and blocks until Close accepts it.
 */
#include "words/ui/frmImportErrors.h"
#include "ui_frmImportErrors.h"

#include "core/ui/WindowTexts.h"
#include "words/ui/GridWidths.h"

#include <QHeaderView>

frmImportErrors::frmImportErrors(const QList<WordLists::LineError> &errors,
                                 const QString &information, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmImportErrors>())
{
    ui->setupUi(this);
    ui->lblTitle->setText(QStringLiteral("Your import file contains error in the lines shown "
                                         "below. csv files must contain 3 commas on each line, "
                                         "and double quotation marks only around whole words"));
    ui->lblInfo->setText(information);
    QTableWidget *grid = ui->flxErrors;
    // The columns follow the order of the LineError fields placed in each row below: line, error,
    // text.
    grid->setColumnCount(3);
    grid->setHorizontalHeaderLabels(
        { QStringLiteral("Line"), QStringLiteral("Error"), QStringLiteral("Contents") });
    grid->verticalHeader()->hide();
    // The line number keeps its width, the reason is as wide as the longest, and the line's
    // contents fill the rest of the window, headed where it can be seen (the whole line is in
    // each cell's tool tip).
    GridWidths::set(grid, { 1000, 1500 });
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // One row per error; an empty list leaves the grid with headings and no rows.
    grid->setRowCount(int(errors.size()));
    for (int r = 0; r < errors.size(); ++r) {
        const WordLists::LineError &e = errors[r];
        const QStringList cells = { e.line, e.error, e.text };
        for (int c = 0; c < 3; ++c) {
            auto *cell = new QTableWidgetItem(cells[c]);
            // Every cell of a row carries the line's full text as its tool tip, not the cell's own
            // value, so hovering over the line number or the reason still shows the whole line.
            cell->setToolTip(WindowTexts::toolTipAsWritten(e.text));
            grid->setItem(r, c, cell);
        }
    }
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

frmImportErrors::~frmImportErrors() = default;

// Blocks until the dialog closes; the dialog lives on the stack and is destroyed when this
// returns.
void frmImportErrors::run(const QList<WordLists::LineError> &errors, const QString &information,
                          QWidget *parent)
{
    frmImportErrors window(errors, information, parent);
    window.exec();
}
