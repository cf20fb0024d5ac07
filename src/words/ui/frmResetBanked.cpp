/*
 * Resets or shuffles the banked words of the categories the learner ticks. The mode is fixed at
 * construction from session.pendingAction, and the constructor builds one check box per category.
 * apply gathers the ticked boxes as 1-based indexes and hands them to
 * CategoryOperations::resetOrShuffle with a progress callback. While that work runs, cmdClose is
 * disabled, and done() uses that as its lock, so neither Close nor Escape can end the window
 * part-way.
 */
#include "words/ui/frmResetBanked.h"
#include "ui_frmResetBanked.h"

#include "core/dbf/DbfError.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"
#include "words/CategoryOperations.h"
#include "words/CatsTable.h"

#include <QCheckBox>
#include <QCoreApplication>

namespace L = CategoryLayout;

frmResetBanked::frmResetBanked(Session &session, DialogService &dialogs, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmResetBanked>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_shuffle(session.pendingAction == QLatin1String("shuffle"))
{
    ui->setupUi(this);
    WindowTexts::apply(this, session,
                       { { QStringLiteral("cmdApply"), 25 },
                         { QStringLiteral("cmdClose"), 62 },
                         { QStringLiteral("cmdCheckAll"), 379 },
                         { QStringLiteral("cmdUncheckAll"), 380 } });
    ui->fraCategories->setTitle(
        m_shuffle ? session.textOr(256, QStringLiteral("Select the categories to shuffle"))
                  : session.textOr(238, QStringLiteral("Select the categories to reset")));
    SpecialFontRules::install(this, session);
    ui->ProgressBar1->hide();

    QStringList names;
    try {
        names = CatsTable(session).names();
    } catch (const dbf::Error &e) {
        m_dialogs.error(QStringLiteral("Glossarion"), QString::fromUtf8(e.what()));
    }
    // A failed names read leaves the list empty, so each category box falls back to its category's
    // default name. The hot list takes its caption from the interface texts either way.
    for (int i = 0; i < L::Count; ++i) {
        auto *box = findChild<QCheckBox *>(QStringLiteral("chkCategory_%1").arg(i));
        box->setText(WindowTexts::nameAsCaption(
            i + 1 == L::HotList ? session.textOr(L::HotListTextId, QStringLiteral("Hotlist"))
                                : names.value(i, L::byIndex(i + 1).defaultName)));
        // Ticking any box enables Apply, but unticking never disables it; apply itself reports an
        // empty selection.
        connect(box, &QCheckBox::toggled, this, [this](bool ticked) {
            if (ticked)
                ui->cmdApply->setEnabled(true);
        });
        m_boxes << box;
    }
    ui->cmdApply->setEnabled(false);
    connect(ui->cmdApply, &QPushButton::clicked, this, &frmResetBanked::apply);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cmdCheckAll, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(ui->cmdUncheckAll, &QPushButton::clicked, this, [this] { tickAll(false); });
}

frmResetBanked::~frmResetBanked() = default;

void frmResetBanked::run(Session &session, DialogService &dialogs, QWidget *parent)
{
    frmResetBanked window(session, dialogs, parent);
    window.exec();
}

void frmResetBanked::done(int result)
{
    // Not while the categories are being worked on.
    if (!ui->cmdClose->isEnabled())
        return;
    // Cleared on each close so that the shuffle request does not outlive this window.
    m_session.pendingAction.clear();
    QDialog::done(result);
}

void frmResetBanked::tickAll(bool ticked)
{
    for (QCheckBox *box : std::as_const(m_boxes))
        box->setChecked(ticked);
}

void frmResetBanked::apply()
{
    QList<int> indexes;
    // Box i stands for category i + 1: ticking the first and third boxes gives indexes 1 and 3.
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes[i]->isChecked())
            indexes << i + 1;
    }
    if (indexes.isEmpty()) {
        m_session.messageOkOnly = true;
        m_dialogs.messageWindow(m_session, m_session.text(218));
        return;
    }
    // Disabled before the question so that done() refuses to close while the confirmation is open;
    // it is enabled again if the learner declines.
    ui->cmdClose->setEnabled(false);
    // Only a reset asks for confirmation; a shuffle starts at once.
    if (!m_shuffle) {
        m_session.messageOkOnly = false;
        if (!m_dialogs.messageWindow(m_session, m_session.text(37) + QStringLiteral(" ?"))) {
            ui->cmdClose->setEnabled(true);
            return;
        }
    }
    ui->cmdApply->setEnabled(false);
    // One step per category: two ticked categories give a maximum of 2.
    ui->ProgressBar1->setMaxValue(float(indexes.size()));
    ui->ProgressBar1->setCurrentValue(0);
    ui->ProgressBar1->show();
    const QStringList failures = CategoryOperations::resetOrShuffle(
        m_session, indexes,
        m_shuffle ? CategoryOperations::BulkMode::Shuffle : CategoryOperations::BulkMode::Reset,
        [this](int done, int) {
            ui->ProgressBar1->setCurrentValue(float(done));
            // Repaints the bar without handling clicks or keys, so nothing can be pressed part-way
            // through.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    ui->cmdClose->setEnabled(true);
    ui->cmdApply->setEnabled(true);
    m_session.menuRefreshNeeded = true;
    ui->ProgressBar1->hide();
    // Failures are listed one per line, and the success message is not shown.
    if (!failures.isEmpty()) {
        m_dialogs.error(QStringLiteral("Glossarion"),
                        QStringLiteral("The categories could not be changed, so none were:\n")
                            + failures.join(QLatin1Char('\n')));
        return;
    }
    m_session.messageOkOnly = true;
    m_dialogs.messageWindow(m_session, m_session.text(67));
}
