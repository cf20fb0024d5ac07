#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmWarning;
}
struct Session;

// Warns once about a missing sound card or about the keyboard needed for the learning language,
// as session.warningKind says: "soundcard", "keyboard" or "keyboardfind". Leaving the window, by
// Continue or by closing it, stores "True" under the kind's key (Soundcard, Keyboard or
// KeyboardFind) in the pair's settings section, so that the caller does not warn again.
class frmWarning : public QDialog
{
    Q_OBJECT

public:
    explicit frmWarning(Session &session, QWidget *parent = nullptr);
    ~frmWarning() override;

    // The settings key of a warning kind, "" for an unknown kind.
    static QString settingKey(const QString &warningKind);

    void done(int result) override;

private:
    std::unique_ptr<Ui::frmWarning> ui;
    Session &m_session;
    QString m_key;
};
