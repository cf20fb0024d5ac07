/*
 * Shows one word's picture. The picture and archive names wait in hidden labels until the first
 * showEvent passes them to PictureDisplay, so setPicture must come before the window is first
 * shown.
 */
#include "core/ui/frmImage.h"
#include "ui_frmImage.h"

#include "core/session/Session.h"
#include "core/ui/PictureDisplay.h"
#include "core/ui/WindowTexts.h"

frmImage::frmImage(Session &session, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmImage>())
    , m_session(session)
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    ui->lblPicture->hide();
    ui->lblArchive->hide();
    SpecialFontRules::install(this, m_session);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

frmImage::~frmImage() = default;

void frmImage::setPicture(const QString &pictureName, const QString &archiveName)
{
    ui->lblPicture->setText(pictureName);
    ui->lblArchive->setText(archiveName);
}

void frmImage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Because of this guard, hiding and re-showing the window does not load the picture a second
    // time.
    if (m_shown)
        return;
    m_shown = true;
    PictureDisplay::show(this, m_session, ui->lblPicture->text(), ui->lblArchive->text());
}
