#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmImage;
}
struct Session;

// Shows the picture of one word. The caller names the picture and its archive (the hidden labels
// lblPicture and lblArchive, filled by setPicture) and gives the word as the window's title; the
// picture is loaded when the window is first shown.
class frmImage : public QDialog
{
    Q_OBJECT

public:
    explicit frmImage(Session &session, QWidget *parent = nullptr);
    ~frmImage() override;

    void setPicture(const QString &pictureName, const QString &archiveName);

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::frmImage> ui;
    Session &m_session;
    bool m_shown = false;
};
