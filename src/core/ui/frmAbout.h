#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmAbout;
}
struct Session;

// The about window: the program's version, the language pair, a legal notice and a link to the
// vendor's web site. Opened from the language manager (session.openedFrom "frmLanguages") it
// names the learning language alone.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(Session &session, QWidget *parent = nullptr);
    ~frmAbout() override;

    // "Version " + major.minor.revision of a version text such as "1.4.2" (missing parts are 0).
    static QString versionText(const QString &version);

private:
    std::unique_ptr<Ui::frmAbout> ui;
    Session &m_session;
};
