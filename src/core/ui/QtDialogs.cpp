/*
 * Implements the dialog service with Qt dialogs, each parented by parentWindow: the window given
 * to the constructor or setParentWindow, else askingWindow(). askingWindow falls back on a
 * latest-first list of windows that WindowWatch keeps by filtering Show and WindowActivate events
 * for the whole application. That list is static, so every QtDialogs shares it. The helpers turn
 * the service's icon and button sets into Qt's and Qt's answer back into a DialogResult.
 */
#include "core/ui/QtDialogs.h"

#include "core/session/PrintJob.h"
#include "core/ui/frmMessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Ok, and any value not listed, give a box with a single OK button.
QMessageBox::StandardButtons toQt(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// The answer of a box closed without one of its buttons: Cancel where there is one, else No,
// else OK.
DialogResult dismissed(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
    case MessageButtons::RetryCancel:
        return DialogResult::Cancel;
    case MessageButtons::YesNo:
        return DialogResult::No;
    case MessageButtons::Ok:
        break;
    }
    return DialogResult::Ok;
}

} // namespace

namespace {

// Accepts only a shown top-level window that is not a popup, tooltip, splash screen or the
// desktop; null gives false, so stale QPointers can be passed in.
bool ownWindow(const QWidget *w)
{
    if (!w || !w->isWindow() || !w->isVisible())
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen
        && type != Qt::Desktop;
}

// The windows in the order the learner met them, the latest first: every top-level window that
// is shown or activated moves to the front.
class WindowWatch : public QObject
{
public:
    // Without an application object no events are filtered and recent() stays as it is.
    WindowWatch()
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(this);
    }

    // One list for the whole process, shared by every WindowWatch; entries turn null when their
    // window is destroyed.
    static QList<QPointer<QWidget>> &recent()
    {
        static QList<QPointer<QWidget>> windows;
        return windows;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::WindowActivate) && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && ownWindow(w)) {
                QList<QPointer<QWidget>> &windows = recent();
                // Drops destroyed windows and any earlier entry for w before putting w first, so
                // each window appears once: [A, B, C] with B activated becomes [B, A, C].
                windows.removeIf([w](const QPointer<QWidget> &p) { return !p || p == w; });
                windows.prepend(w);
            }
        }
        // Never consumes the event, so the window still receives it.
        return false;
    }
};

} // namespace

QtDialogs::QtDialogs(QWidget *parent)
    : m_parent(parent)
    , m_windowWatch(std::make_unique<WindowWatch>())
{ }

QtDialogs::~QtDialogs() = default;

QWidget *QtDialogs::askingWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget(); ownWindow(modal))
        return modal;
    if (QWidget *active = QApplication::activeWindow(); ownWindow(active))
        return active;
    for (const QPointer<QWidget> &w : std::as_const(WindowWatch::recent()))
        if (ownWindow(w))
            return w;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (ownWindow(*it))
            return *it;
    return nullptr;
}

QWidget *QtDialogs::parentWindow() const
{
    // A parent that has since been destroyed reads as null through QPointer, and then the asking
    // window is used.
    return m_parent ? m_parent.data() : askingWindow();
}

DialogResult QtDialogs::messageBox(const QString &title, const QString &text, MessageIcon icon,
                                   MessageButtons buttons)
{
    QMessageBox box(toQt(icon), title, text, toQt(buttons), parentWindow());
    box.setTextFormat(Qt::PlainText); // messages quote words and file names as they are
    switch (box.exec()) {
    case QMessageBox::Ok:
        return DialogResult::Ok;
    case QMessageBox::Cancel:
        return DialogResult::Cancel;
    case QMessageBox::Yes:
        return DialogResult::Yes;
    case QMessageBox::No:
        return DialogResult::No;
    case QMessageBox::Retry:
        return DialogResult::Retry;
    // A result outside the buttons offered is turned by dismissed into the answer that closing
    // this box stands for.
    default:
        return dismissed(buttons);
    }
}

QString QtDialogs::openFile(const QString &title, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(parentWindow(), title, folder, filter);
}

QString QtDialogs::saveFile(const QString &title, const QString &path, const QString &filter,
                            const QString &defaultSuffix)
{
    QString selectedFilter;
    return saveFile(title, path, filter, selectedFilter, defaultSuffix);
}

QString QtDialogs::saveFile(const QString &title, const QString &path, const QString &filter,
                            QString &selectedFilter, const QString &defaultSuffix)
{
    // With no filter chosen yet, the first ";;"-separated entry is preselected: "Text (*.txt);;All
    // (*)" gives "Text (*.txt)".
    if (selectedFilter.isEmpty())
        selectedFilter = filter.section(QStringLiteral(";;"), 0, 0);
    // The dialog adds the default suffix before it asks whether to replace a file, so the
    // question is about the file that will be written.
    QFileDialog dialog(parentWindow(), title, path, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectNameFilter(selectedFilter);
    dialog.setDefaultSuffix(defaultSuffix);
    // defaultSuffix belongs only to the filter preselected at the start; picking another filter
    // switches to the suffix filterSuffix gives for it, and picking the first again restores
    // defaultSuffix.
    const QString first = selectedFilter;
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, first, defaultSuffix](const QString &chosen) {
                         dialog.setDefaultSuffix(chosen == first ? defaultSuffix
                                                                 : filterSuffix(chosen));
                     });
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // The chosen filter is handed back to the caller; after a cancel, selectedFilter keeps its
    // value, possibly the first filter set above.
    selectedFilter = dialog.selectedNameFilter();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

PrintOutcome QtDialogs::printPreview(const QString &title, const PrintJob &job)
{
    // Without a system printer Qt's printer writes PDF files, which counts as a printer; only a
    // printer that cannot be made at all is none.
    QPrinter printer(QPrinter::HighResolution);
    if (!printer.isValid())
        return PrintOutcome::NoPrinter;
    // The job sets the printer up before the preview is built and paints each time the preview
    // asks for its pages.
    job.setUp(printer);
    QPrintPreviewDialog preview(&printer, parentWindow());
    preview.setWindowTitle(title);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&job](QPrinter *target) { job.paint(*target); });
    // Accepted means the learner printed from the preview; any other close gives Closed.
    return preview.exec() == QDialog::Accepted ? PrintOutcome::Printed : PrintOutcome::Closed;
}

QString QtDialogs::chooseFolder(const QString &title, const QString &folder)
{
    return QFileDialog::getExistingDirectory(parentWindow(), title, folder);
}

bool QtDialogs::showMessageWindow(Session &session, const QString &text, bool okOnly)
{
    // The learner's answer is read only after the modal exec has returned.
    frmMessageBox window(session, parentWindow());
    window.setMessage(text);
    window.setOkOnly(okOnly);
    window.exec();
    return window.answer();
}
