// Refreshor: replaces the Glossarion program in its own folder with a newer, signed version and
// starts it. It reads no command line: the folder is the one this program lives in.
#include "core/session/Session.h"
#include "core/ui/QtDialogs.h"
#include "updater/frmMain.h"

#include <QApplication>
#include <QTimer>

int main(int, char *argv[])
{
    // Not even Qt's own options are taken from the command line.
    int argumentCount = 1;
    QApplication app(argumentCount, argv);
    QApplication::setApplicationName(QStringLiteral("Refreshor"));

    const QString folder = QCoreApplication::applicationDirPath();
    const UpdateSettings settings = UpdateSettings::forProgramFolder(folder, Session().machineKey);
    QtDialogs dialogs;
    frmMain window(UpdateFolder(folder), settings, dialogs, UpdaterFlow::Services::system());
    dialogs.setParentWindow(&window);
    window.show();
    QTimer::singleShot(0, &window.flow(), &UpdaterFlow::start);
    return window.exec() == QDialog::Accepted ? 0 : 1;
}
