#pragma once

#include "audio/MicrophoneChoice.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>

namespace Ui {
class frmNoMike;
}
class DialogService;
struct Session;

// "Select Microphone": the learner picks the recording device from the system's audio inputs,
// told what the device is for. It opens with the system's default input selected when one is
// given, else the current device (session.micDevice), else the first input. Ok stores
// the chosen index as the recording device (field 29 of the system record, and
// session.micDevice) and remembers the device by name, and closes; with nothing chosen it shows
// interface text 561 and opens the list. Closing the window by its close box acts as Ok, except
// that a machine without any input lets the learner leave.
class frmNoMike : public QDialog
{
    Q_OBJECT

public:
    // `inputs` replaces the system's list of inputs (tests); `defaultInput` is the index of the
    // system's default input in them, -1 for none.
    frmNoMike(Session &session, DialogService &dialogs, QWidget *parent = nullptr,
              std::optional<QList<MicrophoneChoice::Input>> inputs = std::nullopt,
              int defaultInput = -1);
    ~frmNoMike() override;

    // The index chosen in the list, -1 before a choice.
    int chosenIndex() const { return m_chosen; }

    void done(int result) override;

private:
    // Ok: true when the window may close.
    bool confirm();

    std::unique_ptr<Ui::frmNoMike> ui;
    Session &m_session;
    DialogService &m_dialogs;
    QList<MicrophoneChoice::Input> m_inputs;
    int m_chosen = -1;
};
