/*
 * Lets the learner manage restore points: a grid lists them, a name box starts a new one, and
 * buttons create, overwrite, restore or delete, each handing the work to RestorePoints and
 * reporting its Outcome. fillGrid reloads m_listed and resets the choice. chooseRow and
 * forgetChoice switch between working on a listed point and naming a new one, keeping m_chosen and
 * the buttons in step. Create on a name that already exists becomes an overwrite: it sets m_chosen
 * and m_overwriting so that overwrite() does not ask a second time. Long work shows progress on
 * bar1 and repaints through processEvents while user input is held back.
 */
#include "maintenance/ui/frmBackup.h"
#include "ui_frmBackup.h"

#include "core/dbf/DbfError.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QPushButton>

namespace {

const QString CreateCaption = QStringLiteral("Create Restore &Point");
const QString OverwriteCaption = QStringLiteral("&Overwrite Restore Point");
const QString PleaseWait = QStringLiteral("Please Wait");

// Grid columns. The record number and file name travel in hidden columns 3 and 4, and column 0 is
// kept hidden as well.
enum Column { Hidden = 0, DateColumn = 1, NameColumn = 2, RecordColumn = 3, FileColumn = 4 };

} // namespace

frmBackup::frmBackup(Session &session, DialogService &dialogs, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmBackup>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_points(session)
{
    ui->setupUi(this);
    SpecialFontRules::install(this, m_session);

    QTableWidget *grid = ui->flx1;
    grid->setColumnCount(5);
    grid->setHorizontalHeaderLabels(
        { QString(), QStringLiteral("Date"), QStringLiteral("Name"), QString(), QString() });
    grid->verticalHeader()->hide();
    // Converts twips (1440 per inch) to pixels at the window's DPI. At 96 DPI, twips(1200) is 1200
    // × 96 / 1440 = 80 pixels and twips(4700) is about 313.
    const auto twips = [this](int value) { return qRound(value * logicalDpiX() / 1440.0); };
    // A date is never broken over two lines: its column is at least as wide as the dates.
    grid->setWordWrap(false);
    grid->setColumnWidth(DateColumn, twips(1200));
    grid->horizontalHeader()->setSectionResizeMode(DateColumn, QHeaderView::ResizeToContents);
    grid->setColumnWidth(NameColumn, twips(4700));
    // Only the date and name are visible, but fillGrid still writes every column, so the record
    // number stays available for each row.
    for (int column : { int(Hidden), int(RecordColumn), int(FileColumn) })
        grid->setColumnHidden(column, true);
    grid->horizontalHeader()->setStretchLastSection(false);

    ui->bar1->hide();
    ui->cmdBackupNow->setEnabled(false);
    // The filter lets eventFilter see the name box receiving focus.
    ui->txtName->installEventFilter(this);

    connect(ui->txtName, &QLineEdit::textChanged, this, &frmBackup::nameEdited);
    // Moving the current cell with the keyboard and clicking both choose the row. Clicking the
    // cell that is already current changes nothing there, so only cellClicked fires.
    connect(grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { chooseRow(row); });
    connect(grid, &QTableWidget::cellClicked, this, [this](int row, int) { chooseRow(row); });
    connect(ui->cmdBackupNow, &QPushButton::clicked, this, &frmBackup::create);
    connect(ui->cmdOverWrite, &QPushButton::clicked, this, &frmBackup::overwrite);
    connect(ui->cmdRestore, &QPushButton::clicked, this, &frmBackup::restore);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &frmBackup::remove);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // A failure to prepare the index is only reported. The dialog still opens, and fillGrid tries
    // to read the list and reports again if that also fails.
    try {
        m_points.ensureIndex();
    } catch (const dbf::Error &error) {
        m_dialogs.warning(QStringLiteral("Backup & Restore"),
                          QStringLiteral("Unable to open the list of restore points.\n")
                              + error.message());
    }
    fillGrid();
}

frmBackup::~frmBackup() = default;

void frmBackup::open(Session &session, DialogService &dialogs, QWidget *mainWindow)
{
    frmBackup window(session, dialogs, mainWindow);
    window.exec();
}

bool frmBackup::eventFilter(QObject *watched, QEvent *event)
{
    // Going into the name box (by mouse or keyboard, not by the window becoming active again)
    // starts a new restore point: the chosen one is forgotten.
    if (watched == ui->txtName && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            forgetChoice();
    }
    // The event is passed on, so the box still takes focus.
    return QDialog::eventFilter(watched, event);
}

void frmBackup::fillGrid()
{
    // Cleared first so that a failed read leaves an empty list rather than the previous rows.
    m_listed.clear();
    try {
        m_listed = m_points.list();
    } catch (const dbf::Error &error) {
        m_dialogs.warning(QStringLiteral("Backup & Restore"),
                          QStringLiteral("Unable to read the list of restore points.\n")
                              + error.message());
    }
    QTableWidget *grid = ui->flx1;
    // Signals are blocked so that rebuilding the rows and unsetting the current cell do not reach
    // chooseRow.
    const QSignalBlocker quiet(grid);
    grid->clearContents();
    // An empty list still shows one blank row, which chooseRow ignores because m_listed is empty.
    // Three points give three rows; no points give one.
    grid->setRowCount(std::max<int>(1, int(m_listed.size())));
    for (int row = 0; row < m_listed.size(); ++row) {
        const RestorePoints::Point &point = m_listed[row];
        const QStringList cells { QString(), point.date, point.name, QString::number(point.record),
                                  point.fileName };
        for (int column = 0; column < cells.size(); ++column)
            grid->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // After any reload nothing is chosen. Restore is off, and Delete and Overwrite stay hidden
    // until a row is picked.
    grid->clearSelection();
    grid->setCurrentCell(-1, -1);
    m_chosen.reset();
    ui->cmdRestore->setEnabled(false);
    ui->cmdDelete->hide();
    ui->cmdOverWrite->hide();
}

void frmBackup::chooseRow(int row)
{
    // A row past the list (the blank row) or -1 (no current cell) changes nothing.
    if (m_listed.isEmpty() || row < 0 || row >= m_listed.size())
        return;
    m_chosen = m_listed[row];
    ui->cmdDelete->show();
    ui->cmdOverWrite->show();
    // Working on a listed point and naming a new one exclude each other. Create is turned off here
    // and comes back through forgetChoice or through typing a name.
    ui->cmdBackupNow->setEnabled(false);
    ui->cmdRestore->setEnabled(true);
}

void frmBackup::forgetChoice()
{
    m_chosen.reset();
    ui->cmdRestore->setEnabled(false);
    ui->cmdDelete->hide();
    ui->cmdOverWrite->hide();
    // Blocked so that clearing the current cell does not send currentCellChanged back into
    // chooseRow.
    const QSignalBlocker quiet(ui->flx1);
    ui->flx1->clearSelection();
    ui->flx1->setCurrentCell(-1, -1);
    ui->flx1->scrollToTop();
    // Create is offered again only if a name is already typed.
    ui->cmdBackupNow->setEnabled(!ui->txtName->text().isEmpty());
}

void frmBackup::nameEdited(const QString &text)
{
    // The box takes only what the name field can store.
    const QString fitted = RestorePoints::fitName(text);
    // The text is rewritten only when fitName changed it, and with signals blocked, so setText
    // does not call nameEdited again.
    if (fitted != text) {
        const QSignalBlocker quiet(ui->txtName);
        ui->txtName->setText(fitted);
    }
    ui->cmdBackupNow->setEnabled(!fitted.isEmpty());
}

void frmBackup::setWorking(QPushButton *button, bool working, const QString &caption)
{
    button->setText(working ? PleaseWait : caption);
    button->setStyleSheet(working ? QStringLiteral("background-color: rgb(255, 0, 0);")
                                  : QString());
    // Lets the new caption and colour repaint before the caller starts its blocking work. User
    // input is not handled during this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmBackup::showProgress(int done, int total)
{
    ui->bar1->show();
    // The maximum is at least 1, so a total of 0 still gives a usable bar. With done 3 and total
    // 12, a quarter of the bar is filled.
    if (ui->bar1->maxValue() != float(total))
        ui->bar1->setMaxValue(float(std::max(1, total)));
    ui->bar1->setCurrentValue(float(done));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmBackup::copyProblem(const QString &detail)
{
    m_dialogs.warning(QStringLiteral("Backup & Restore"),
                      QStringLiteral("There is a problem accessing a file. Please close Glossarion "
                                     "and then open it again. If the problem persists reboot "
                                     "your PC and you should be able to create a restore point")
                          + QStringLiteral("\n\n") + detail);
}

void frmBackup::create()
{
    // Surrounding spaces are dropped before the name is checked and looked up.
    const QString name = ui->txtName->text().trimmed();
    m_overwriting = false;
    if (name.isEmpty()) {
        m_dialogs.warning(QStringLiteral("Backup"),
                          QStringLiteral("Please give this backup a name"));
        ui->txtName->setFocus();
        return;
    }

    // A read error while looking up the name stops the create and shows the general file-access
    // message.
    std::optional<RestorePoints::Point> same;
    try {
        same = m_points.find(name);
    } catch (const dbf::Error &error) {
        copyProblem(error.message());
        return;
    }
    // An existing name turns Create into an overwrite of that point. m_overwriting tells
    // overwrite() that the learner has already agreed, and it is cleared again if they answer No.
    if (same) {
        m_chosen = same;
        m_overwriting = true;
        if (m_dialogs.messageBox(QStringLiteral("Delete User"),
                                 QStringLiteral("You already have a restore point with this name. "
                                                "Do you want to overwrite it"),
                                 MessageIcon::Question, MessageButtons::YesNo)
            != DialogResult::Yes) {
            m_overwriting = false;
            return;
        }
        overwrite();
        return;
    }

    // The button keeps the working caption until the copy ends. Progress arrives through
    // showProgress as an index and a count.
    setWorking(ui->cmdBackupNow, true, CreateCaption);
    const RestorePoints::Outcome made = m_points.create(
        name, QDate::currentDate(), [this](int index, int count) { showProgress(index, count); });
    ui->bar1->hide();
    if (made.ok) {
        // fillGrid runs only on success, so the new point is already listed when the message
        // appears.
        fillGrid();
        m_dialogs.information(QStringLiteral("Glossarion Restore Points"),
                              QStringLiteral("Restore Point Created"));
    } else {
        copyProblem(made.error);
    }
    // These steps run whether or not the create worked: the caption is restored, Create is turned
    // off, the name is cleared and focus returns for the next name.
    setWorking(ui->cmdBackupNow, false, CreateCaption);
    ui->cmdBackupNow->setEnabled(false);
    ui->txtName->clear();
    ui->txtName->setFocus();
}

void frmBackup::overwrite()
{
    if (!m_chosen)
        return;
    // Copied because fillGrid below resets m_chosen.
    const RestorePoints::Point chosen = *m_chosen;
    // Asks only when reached from the Overwrite button. A create that found the name has already
    // asked.
    if (!m_overwriting
        && m_dialogs.messageBox(QStringLiteral("Overwrite Backup"),
                                QStringLiteral("Are you sure you want to overwrite the backup \"")
                                    + chosen.name + QLatin1Char('"'),
                                MessageIcon::Question, MessageButtons::YesNo)
            != DialogResult::Yes)
        return;

    setWorking(ui->cmdOverWrite, true, OverwriteCaption);
    // The point is rewritten by its record number, with today's date.
    const RestorePoints::Outcome made
        = m_points.overwrite(chosen.record, QDate::currentDate(),
                             [this](int index, int count) { showProgress(index, count); });
    ui->bar1->hide();
    setWorking(ui->cmdOverWrite, false, OverwriteCaption);
    if (!made.ok)
        copyProblem(made.error);
    // The list is reloaded even after a failure, so the grid shows what the store now holds.
    fillGrid();
    setWorking(ui->cmdBackupNow, false, CreateCaption);
    ui->cmdBackupNow->setEnabled(false);
    ui->txtName->clear();
    if (made.ok)
        m_dialogs.information(QStringLiteral("Glossarion Restore Points"),
                              QStringLiteral("Restore Point Created"));
    // Cleared after every overwrite so that a later click on Overwrite asks again.
    m_overwriting = false;
    ui->txtName->setFocus();
}

void frmBackup::restore()
{
    if (!m_chosen)
        return;
    if (m_dialogs.messageBox(
            QStringLiteral("Restore"),
            QStringLiteral("Are you sure you want to return to this restore point"),
            MessageIcon::Question, MessageButtons::YesNo)
        != DialogResult::Yes)
        return;
    // The record number selects the point. On failure, tablesChanged decides whether the learner
    // is also told that their words are unchanged.
    const RestorePoints::Outcome restored = m_points.restore(m_chosen->record);
    if (!restored.ok) {
        m_dialogs.warning(QStringLiteral("Restore from Backup"),
                          (restored.tablesChanged
                               ? QStringLiteral("The restore point could not be restored.\n\n")
                               : QStringLiteral("The restore point could not be restored; your "
                                                "words are as they were.\n\n"))
                              + restored.error);
        return;
    }
    // Set only after a successful restore; a failed one leaves the flag as it was.
    m_session.menuRefreshNeeded = true;
    m_dialogs.information(QStringLiteral("Restore from Backup"),
                          QStringLiteral("Restore Complete.\nIf you find the restore is not "
                                         "correct, close Glossarion, open it and try to restore "
                                         "again"));
}

void frmBackup::remove()
{
    if (!m_chosen)
        return;
    if (m_dialogs.messageBox(QStringLiteral("Delete Backup"),
                             QStringLiteral("Are you sure you want to delete this backup"),
                             MessageIcon::Question, MessageButtons::YesNo)
        != DialogResult::Yes)
        return;
    // The grid is reloaded before any failure is shown, so it lists the remaining points whether
    // or not the delete worked.
    const RestorePoints::Outcome removed = m_points.remove(m_chosen->record);
    fillGrid();
    if (!removed.ok)
        m_dialogs.warning(QStringLiteral("Delete Backup"),
                          QStringLiteral("The restore point could not be deleted.\n\n")
                              + removed.error);
}
