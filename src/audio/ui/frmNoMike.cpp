/*
 * Fills the device list, picks the entry that starts selected, and sends every way of closing
 * through done(), which asks confirm() whether the window may close. When a device was chosen,
 * confirm() stores it through MicrophoneChoice.
 */
#include "audio/ui/frmNoMike.h"
#include "ui_frmNoMike.h"

#include "audio/AudioPlayer.h"
#include "audio/MicrophoneChoice.h"
#include "audio/ui/Recorder.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"

frmNoMike::frmNoMike(Session &session, DialogService &dialogs, QWidget *parent,
                     std::optional<QList<MicrophoneChoice::Input>> inputs, int defaultInput)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmNoMike>())
    , m_session(session)
    , m_dialogs(dialogs)
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    if (!m_session.text(559).isEmpty()) {
        setWindowTitle(QStringLiteral("Glossarion - ") + m_session.text(559));
        ui->lblWhatDevice->setText(m_session.text(559));
    }
    ui->lblWarning->hide();
    SpecialFontRules::install(this, m_session);

    // Without a sound device m_inputs stays empty, so the list is empty and confirm() lets the
    // window close at once.
    if (AudioPlayer::shared().hasSoundDevice())
        m_inputs = inputs ? *inputs : Recorder::inputs();
    for (const MicrophoneChoice::Input &input : std::as_const(m_inputs))
        ui->cmbDevices->addItem(input.name);
    // Example with three inputs: defaultInput 2 gives 2; defaultInput -1 with micDevice 1 gives 1;
    // defaultInput -1 with micDevice 5 falls back to 0.
    if (!m_inputs.isEmpty()) {
        const int current = m_session.micDevice;
        if (defaultInput >= 0 && defaultInput < m_inputs.size())
            m_chosen = defaultInput;
        else
            m_chosen = current >= 0 && current < m_inputs.size() ? current : 0;
    }
    ui->cmbDevices->setCurrentIndex(m_chosen);
    // Only the learner's own picks update m_chosen; confirm() reads the combo box itself only for
    // its count and current text.
    connect(ui->cmbDevices, &QComboBox::activated, this, [this](int index) { m_chosen = index; });
    connect(ui->cmdOk, &QPushButton::clicked, this, &QDialog::accept);
}

frmNoMike::~frmNoMike() = default;

bool frmNoMike::confirm()
{
    if (ui->cmbDevices->count() == 0)
        return true;
    if (m_chosen < 0 || ui->cmbDevices->currentText().isEmpty()) {
        ui->lblWarning->setText(m_session.text(561));
        ui->lblWarning->show();
        ui->cmbDevices->showPopup();
        return false;
    }
    QString problem;
    // A failure to store the device is reported, but the window still closes.
    if (!MicrophoneChoice::choose(m_session, m_inputs, m_chosen, &problem))
        m_dialogs.error(QStringLiteral("Glossarion"), problem);
    return true;
}

void frmNoMike::done(int result)
{
    // Ok, Escape and the close box all end here.
    if (confirm())
        QDialog::done(result);
}
