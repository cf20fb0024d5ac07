/*
 * Shows the aural test note. The caller fills the hidden labels, and every showing runs fill
 * before the window appears. fill reads those labels and the pass mark from adopt.dbf. It then
 * either explains that more recordings are needed or fills a three-row grid, so changes to the
 * labels between showings take effect.
 */
#include "core/ui/frmNote2.h"
#include "ui_frmNote2.h"

#include "core/dbf/Table.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"

#include <QHeaderView>

namespace {

int twips(const QWidget *widget, int value)
{
    return value * widget->logicalDpiX() / 1440;
}

} // namespace

frmNote2::frmNote2(Session &session, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmNote2>())
    , m_session(session)
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    // These labels only carry data for fill and are never shown.
    for (QLabel *hidden : { ui->lblScore, ui->lblRecordings, ui->lblMinimum, ui->lblResult })
        hidden->hide();
    SpecialFontRules::install(this, m_session);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // Fixed sections keep the two widths set below from being changed by the header.
    ui->flxDetails->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->flxDetails->setColumnWidth(0, twips(this, 2000));
    ui->flxDetails->setColumnWidth(1, twips(this, 2000));
}

frmNote2::~frmNote2() = default;

void frmNote2::setDetails(const QString &score, const QString &recordings, const QString &minimum,
                          const QString &result)
{
    ui->lblScore->setText(score);
    ui->lblRecordings->setText(recordings);
    ui->lblMinimum->setText(minimum);
    ui->lblResult->setText(result);
}

QString frmNote2::passMark(const Session &session)
{
    const QString path = session.installFileIn(session.adsFolder, QStringLiteral("adopt.dbf"));
    try {
        dbf::Table table(path, dbf::OpenMode::ReadOnly, session.databaseKey);
        // An empty table, or one with fewer than 36 fields, gives an empty mark.
        if (!table.first() || table.fieldCount() < 36)
            return {};
        dbf::Field field = table.field(36);
        // An integer field is formatted as a number (60 gives "60", shown later as "60%"). Any
        // other type is read as trimmed text.
        return field.type() == 'I' ? QString::number(field.toInt()) : field.text().trimmed();
    } catch (const dbf::Error &) {
        return {};
    }
}

void frmNote2::showEvent(QShowEvent *event)
{
    // The grid is filled before the base show so it is ready as the window appears. Focus moves to
    // Close afterwards.
    fill();
    QDialog::showEvent(event);
    ui->cmdClose->setFocus();
}

void frmNote2::setCell(int row, const QString &caption, const QString &value)
{
    // setItem deletes any item already in the cell, so refilling on each show does not pile up
    // items.
    auto *left = new QTableWidgetItem(caption); // owned by the grid
    left->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui->flxDetails->setItem(row, 0, left);
    auto *right = new QTableWidgetItem(value); // owned by the grid
    right->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui->flxDetails->setItem(row, 1, right);
}

void frmNote2::fill()
{
    const QString mark = passMark(m_session);
    QString score = ui->lblScore->text();
    if (score == QLatin1String("Pending"))
        score = QStringLiteral("Waiting to be marked");

    // Anything but exactly "Done" takes this branch. With lblMinimum "50" the text reads "You must
    // record a minimum of 50 words...", placed 600 twips from the left at its designed height.
    if (ui->lblRecordings->text() != QLatin1String("Done")) {
        ui->lblResult->setText(QStringLiteral("More recordings needed"));
        ui->flxDetails->hide();
        ui->lblExplanation->setText(
            QStringLiteral("You must record a minimum of ") + ui->lblMinimum->text()
            + QStringLiteral(" words before you can be considered for marking."));
        ui->lblExplanation->move(twips(this, 600), ui->lblExplanation->y());
        ui->lblExplanation->show();
        return;
    }
    // An empty result is written back as "Pending", so later showings read the same value.
    if (ui->lblResult->text().isEmpty())
        ui->lblResult->setText(QStringLiteral("Pending"));
    ui->lblExplanation->hide();
    setCell(0, QStringLiteral("Score needed to pass: "),
            mark.isEmpty() ? QString() : mark + QLatin1Char('%'));
    setCell(1, QStringLiteral("Your Score: "), score);
    setCell(2, QStringLiteral("Result: "), ui->lblResult->text());
    ui->flxDetails->show();
}
