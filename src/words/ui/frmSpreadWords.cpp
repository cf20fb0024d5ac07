/*
 * Spreads imported rows over the categories of one kind. The rows and date are moved in at
 * construction. spread reads the chosen kind, locks both buttons and passes everything to
 * WordImport::spreadOver, whose callback drives the progress bar. reject, reached by Cancel or
 * Escape, is refused while the buttons are locked and otherwise marks the session to quit.
 */
#include "words/ui/frmSpreadWords.h"
#include "ui_frmSpreadWords.h"

#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"

#include <QCoreApplication>

namespace L = CategoryLayout;

frmSpreadWords::frmSpreadWords(Session &session, DialogService &dialogs,
                               QList<WordImport::Row> rows, QString date, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmSpreadWords>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_rows(std::move(rows))
    , m_date(std::move(date))
{
    ui->setupUi(this);
    // The title bar has no close box, so leaving goes through Cancel or Escape, and both reach the
    // reject override.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SpecialFontRules::install(this, session);
    ui->ProgressBar1->hide();
    connect(ui->cmdContinue, &QPushButton::clicked, this, &frmSpreadWords::spread);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmSpreadWords::reject);
}

frmSpreadWords::~frmSpreadWords() = default;

void frmSpreadWords::run(Session &session, DialogService &dialogs, QList<WordImport::Row> rows,
                         QString date, QWidget *parent)
{
    frmSpreadWords window(session, dialogs, std::move(rows), std::move(date), parent);
    window.exec();
}

void frmSpreadWords::reject()
{
    // Cancel is disabled only while spreading, so this turns Escape away during the work.
    if (!ui->cmdCancel->isEnabled())
        return;
    m_session.pendingAction = QStringLiteral("quit");
    QDialog::reject();
}

void frmSpreadWords::spread()
{
    if (!ui->optType_1->isChecked() && !ui->optType_2->isChecked()) {
        m_dialogs.warning(QStringLiteral("Import words"),
                          QStringLiteral("Select one of the options. For more help click OK and "
                                         "then hit the F1 key"));
        return;
    }
    const L::Kind kind = ui->optType_2->isChecked() ? L::Kind::Phrase : L::Kind::Word;
    ui->cmdContinue->setEnabled(false);
    ui->cmdCancel->setEnabled(false);
    // A first guess at the maximum; the callback replaces it with the total it reports.
    ui->ProgressBar1->setMaxValue(float(L::ListedCount));
    ui->ProgressBar1->setCurrentValue(0);
    ui->ProgressBar1->show();
    const WordImport::Result result
        = WordImport::spreadOver(m_session, kind, m_rows, m_date, [this](int done, int total) {
              ui->ProgressBar1->setMaxValue(float(total));
              ui->ProgressBar1->setCurrentValue(float(done));
              QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
          });
    ui->ProgressBar1->hide();
    ui->cmdContinue->setEnabled(true);
    ui->cmdCancel->setEnabled(true);
    // On failure the buttons have already been enabled again, so the learner can pick the other
    // kind or cancel.
    if (!result.done) {
        m_dialogs.warning(QStringLiteral("Import Words"), result.problem);
        return;
    }
    m_session.menuRefreshNeeded = true;
    // accept() does not pass through reject, so pendingAction is not set to quit.
    accept();
}
