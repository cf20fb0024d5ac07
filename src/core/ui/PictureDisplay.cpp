#include "core/ui/PictureDisplay.h"

#include "core/session/Session.h"
#include "core/util/ZipArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QTemporaryDir>

#include <optional>

namespace PictureDisplay {

namespace {

// A name that stays one file inside the images folder.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

std::optional<QPixmap> loadPicture(const Session &session, const QString &pictureName,
                                   const QString &archiveName)
{
    if (!isPlainName(archiveName))
        return std::nullopt;
    const QString archivePath
        = session.installFile(QStringLiteral("images/") + archiveName + QStringLiteral(".zip"));
    if (session.programParent.isEmpty() || !QFileInfo(archivePath).isFile())
        return std::nullopt;
    if (session.userDataFolder.isEmpty() || !QFileInfo(session.userDataFolder).isDir())
        return std::nullopt;

    // A folder of its own, so that no file of the learner's is replaced, and removed with
    // whatever was extracted into it.
    const QTemporaryDir folder(
        QDir(session.userDataFolder).filePath(QStringLiteral("picture-XXXXXX")));
    if (!folder.isValid())
        return std::nullopt;
    const QString entry = pictureName + QStringLiteral(".jpg");
    ZipArchive archive;
    if (!archive.openForReading(archivePath, session.archivePassword)
        || !archive.extract(entry, folder.path()))
        return std::nullopt;
    archive.close();

    QPixmap picture;
    if (!picture.load(QDir(folder.path()).filePath(entry)) || picture.isNull())
        return std::nullopt;
    return picture;
}

bool placedByLayout(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    return parent && parent->layout();
}

} // namespace

void show(QWidget *window, Session &session, const QString &pictureName, const QString &archiveName)
{
    if (!window)
        return;
    auto *frame = window->findChild<QWidget *>(QStringLiteral("fraImage"));
    if (!frame)
        return;
    auto *image = frame->findChild<QLabel *>(QStringLiteral("imgWord"));

    std::optional<QPixmap> picture;
    if (image && !pictureName.trimmed().isEmpty())
        picture = loadPicture(session, pictureName.trimmed(), archiveName.trimmed());
    if (!picture) {
        if (image)
            image->clear();
        frame->hide();
        return;
    }

    // A frame of a fixed size (the test windows reserve the picture's place, so that nothing
    // moves between words) shows a larger picture scaled down into it.
    const QSize room = frame->maximumSize();
    if (room.width() < QWIDGETSIZE_MAX && room.height() < QWIDGETSIZE_MAX
        && (picture->width() > room.width() || picture->height() > room.height()))
        picture = picture->scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image->setPixmap(*picture);
    image->setAlignment(Qt::AlignCenter);
    if (!placedByLayout(image)) {
        const QSize size = picture->deviceIndependentSize().toSize();
        image->setGeometry((frame->width() - size.width()) / 2,
                           (frame->height() - size.height()) / 2, size.width(), size.height());
    }
    frame->show();
}

} // namespace PictureDisplay
