/*
 * Lists the word lists recorded as imported, in a modal two-column grid of file name and import
 * date, sorted by name regardless of case. fill reads the table afresh each time it runs;
 * clearLists asks first, empties the table and then calls fill again, so the grid always shows
 * what the table holds after the last action. Table errors are reported through the dialog service
 * and leave the grid empty rather than closing the window.
 */
#include "words/ui/frmListsImported.h"
#include "ui_frmListsImported.h"

#include "core/dbf/DbfError.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"
#include "words/CompanionTables.h"
#include "words/ui/GridWidths.h"

#include <QHeaderView>

#include <algorithm>

frmListsImported::frmListsImported(Session &session, DialogService &dialogs, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmListsImported>())
    , m_session(session)
    , m_dialogs(dialogs)
{
    ui->setupUi(this);
    SpecialFontRules::install(this, session);
    ui->flxLists->setColumnCount(2);
    ui->flxLists->setHorizontalHeaderLabels(
        { QStringLiteral("File Imported"), QStringLiteral("Date Imported") });
    ui->flxLists->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ui->flxLists->verticalHeader()->hide();
    // Widths are in units of 1/1440 inch, as elsewhere in these windows.
    GridWidths::set(ui->flxLists, { 2900, 1500 });
    fill();
    connect(ui->cmdClear, &QPushButton::clicked, this, &frmListsImported::clearLists);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

frmListsImported::~frmListsImported() = default;

void frmListsImported::run(Session &session, DialogService &dialogs, QWidget *parent)
{
    frmListsImported window(session, dialogs, parent);
    window.exec();
}

void frmListsImported::fill()
{
    QList<ImportedListsTable::Entry> lists;
    // On a read failure the error is shown and the list stays empty, so the grid falls back to its
    // single blank row.
    try {
        lists = ImportedListsTable(m_session).read();
    } catch (const dbf::Error &e) {
        m_dialogs.error(QStringLiteral("Lists Imported"), QString::fromUtf8(e.what()));
    }
    // The sort is stable, so names that differ only in case, such as "Verbs.csv" and "verbs.csv",
    // keep the order the table gave them.
    std::stable_sort(lists.begin(), lists.end(), [](const auto &a, const auto &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    // An empty list still shows one empty row under the headings.
    ui->flxLists->setRowCount(std::max(1, int(lists.size())));
    // setRowCount drops surplus rows but keeps the items of the rows that remain; clearing them
    // matters after Clear Lists, where five rows shrink to one and row 0 would otherwise still
    // show the first old entry.
    ui->flxLists->clearContents();
    for (int r = 0; r < lists.size(); ++r) {
        ui->flxLists->setItem(r, 0, new QTableWidgetItem(lists[r].name));
        ui->flxLists->setItem(r, 1, new QTableWidgetItem(lists[r].date));
    }
}

void frmListsImported::clearLists()
{
    // Any answer other than Yes leaves the table untouched.
    if (m_dialogs.messageBox(QStringLiteral("Clear Lists"),
                             QStringLiteral("Are you sure you want to clear this list."),
                             MessageIcon::Question, MessageButtons::YesNo)
        != DialogResult::Yes)
        return;
    // Whether the clear succeeds or fails, the grid is refilled from whatever the table now holds.
    try {
        ImportedListsTable(m_session).clear();
    } catch (const dbf::Error &e) {
        m_dialogs.error(QStringLiteral("Clear Lists"), QString::fromUtf8(e.what()));
    }
    fill();
}
