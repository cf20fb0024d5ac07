/*
 * The dialog lets the learner pick a language from the combo box, choose one of two user-data
 * options, confirm, and then have a LanguageUninstall run remove that language. The first combo
 * entry is a "Select Language" placeholder, so a real pair starts at index 1. While the removal
 * runs synchronously, a wait label shows, and a progress bar joins it after the first second.
 * report turns the result into one message and records the pair in m_uninstalledPair only when it
 * was removed.
 */
#include "languages/frmUninstall.h"
#include "ui_frmUninstall.h"

#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"

#include <QDir>
#include <QElapsedTimer>

namespace {

const QString Title = QStringLiteral("Uninstall Language");
const QString SelectLanguage = QStringLiteral("Select Language");
const QString UninstallCaption = QStringLiteral("Uninstall");

} // namespace

frmUninstall::frmUninstall(Session &session, DialogService &dialogs, const QStringList &pairs,
                           QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmUninstall>())
    , m_session(session)
    , m_dialogs(dialogs)
{
    ui->setupUi(this);
    ui->lblWait->hide();
    ui->Bar1->hide();
    ui->cmbLanguages->addItem(SelectLanguage);
    ui->cmbLanguages->addItems(pairs);
    // This selects the placeholder so that no language is chosen until the learner picks one.
    ui->cmbLanguages->setCurrentIndex(0);
    SpecialFontRules::install(this, m_session);

    connect(ui->cmbLanguages, &QComboBox::currentIndexChanged, this, &frmUninstall::choose);
    // Each radio button sets m_dataOption only when it turns on. 0 means neither option has been
    // picked yet.
    connect(ui->optData_1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_dataOption = 1;
    });
    connect(ui->optData_2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_dataOption = 2;
    });
    connect(ui->cmdUninstall, &QPushButton::clicked, this, &frmUninstall::uninstall);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

frmUninstall::~frmUninstall() = default;

void frmUninstall::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_ready = true;
    ui->cmbLanguages->setFocus();
}

void frmUninstall::choose(int index)
{
    // Index changes that come before the dialog is first shown are ignored, so they raise no
    // warning.
    if (!m_ready)
        return;
    // Index 0 is the placeholder and -1 is an empty box. Either one clears the choice and disables
    // the button.
    if (index <= 0) {
        m_pair.clear();
        m_dialogs.warning(Title, QStringLiteral("Please select the language you want to remove"));
        ui->cmdUninstall->setText(UninstallCaption);
        ui->cmdUninstall->setEnabled(false);
        ui->cmbLanguages->setFocus();
        return;
    }
    m_pair = ui->cmbLanguages->itemText(index);
    ui->cmdUninstall->setText(UninstallCaption + QLatin1Char(' ') + m_pair);
    ui->cmdUninstall->setEnabled(true);
    ui->UniFrame1->setEnabled(true);
}

void frmUninstall::uninstall()
{
    if (m_pair.isEmpty())
        return;
    // uninstall refuses to go on until one of the two data options has been picked.
    if (m_dataOption == 0) {
        m_dialogs.warning(Title,
                          QStringLiteral("Select an option whether to delete user data or not"));
        return;
    }
    // The question reuses the button caption, for example "Are you sure you want to Uninstall
    // German".
    if (m_dialogs.messageBox(Title,
                             QStringLiteral("Are you sure you want to ") + ui->cmdUninstall->text(),
                             MessageIcon::Question, MessageButtons::YesNo)
        != DialogResult::Yes)
        return;

    ui->lblWait->show();
    ui->cmdUninstall->setEnabled(false);
    ui->cmdClose->setEnabled(false);
    // The work below runs on this thread, so this paints the label now, before the removal starts.
    ui->lblWait->repaint();

    // Moving to the trash is quick; removing outright (a trash on another disk, or none) can take
    // a while, and then the bar shows how far it got.
    LanguageUninstall work(m_session);
    QElapsedTimer clock;
    clock.start();
    // Reports from the first 1000 ms are dropped. The maximum is at least 1, so done 0 and total 0
    // give a bar of 0 out of 1.
    work.onProgress = [this, &clock](int done, int total) {
        if (clock.elapsed() < 1000)
            return;
        ui->Bar1->setMaxValue(float(std::max(total, 1)));
        ui->Bar1->setCurrentValue(float(done));
        ui->Bar1->show();
        ui->Bar1->repaint();
    };
    // The second argument is true only when the second data option is chosen.
    const LanguageUninstall::Result result = work.uninstall(m_pair, m_dataOption == 2);
    ui->lblWait->hide();
    ui->Bar1->hide();
    ui->cmdClose->setEnabled(true);
    report(result);
    // The dialog closes as accepted after any result, including a failure.
    accept();
}

void frmUninstall::report(const LanguageUninstall::Result &result)
{
    switch (result.status) {
    case LanguageUninstall::Status::ListMissing:
        m_dialogs.warning(Title, QStringLiteral("Language file not found. Unable to continue"));
        return;
    case LanguageUninstall::Status::NoLanguage:
    case LanguageUninstall::Status::NotInstalled:
        m_dialogs.warning(Title,
                          m_pair
                              + QStringLiteral(" is not an installed learning language. Nothing "
                                               "was removed."));
        return;
    case LanguageUninstall::Status::Removed:
        break;
    }
    // A pair counts as uninstalled even when some folders remain. Those folders are listed below.
    m_uninstalledPair = m_pair;
    if (result.leftBehind.isEmpty()) {
        m_dialogs.information(Title, m_pair + QStringLiteral(" removed successfully"));
        return;
    }
    // Each left-behind path is shown in native separators, one path per line.
    QStringList folders;
    for (const QString &path : result.leftBehind)
        folders << QDir::toNativeSeparators(path);
    m_dialogs.warning(Title,
                      m_pair
                          + QStringLiteral(" is no longer installed, but these folders could not "
                                           "be moved to the trash and are still there:\n\n")
                          + folders.join(QLatin1Char('\n')));
}
