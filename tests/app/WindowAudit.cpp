/*
 * Audits one shown window at a time, each public function returning readable fault strings that
 * are empty when it finds nothing. Every check limits itself through shownIn to widgets that
 * belong to the window and are visible in it, and names windows and controls by object name,
 * falling back to the class name. The checks cover repeated mnemonics across controls and menus,
 * focusable controls without a name, a Tab walk driven by real key presses, labels too narrow for
 * their text, exposure on the accessibility bus, and whether grid cells say what they show.
 * tabOrderFaults moves the focus as a side effect.
 */
#include "app/WindowAudit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <map>

namespace WindowAudit {

namespace {

// A widget without an object name is reported by its class, such as "QPushButton".
QString controlName(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// The character after a single '&', lower-cased; a null QChar when the text has none.
QChar mnemonicOf(const QString &text)
{
    // The loop stops one short of the end because a trailing '&' has no character to mark.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        // "&&" is a literal ampersand and is skipped as a pair, so "Save && &Quit" gives 'q'.
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // Lower-casing makes &S and &s count as the same key.
        return text[i + 1].toLower();
    }
    return {};
}

bool shownIn(const QWidget *w, const QWidget *window)
{
    // isVisibleTo counts a widget as shown even while the window itself is hidden, and the
    // window() test excludes widgets inside separate child windows.
    return w->window() == window && w->isVisibleTo(window);
}

// The std::map orders faults by key; for example, {'o': [cmdOpen, cmdOk]} gives "frmX: mnemonic &o
// used by cmdOpen, cmdOk".
QStringList duplicatesIn(const QString &where, const std::map<QChar, QStringList> &owners)
{
    QStringList faults;
    for (const auto &[key, names] : owners) {
        if (names.size() > 1)
            faults << QStringLiteral("%1: mnemonic &%2 used by %3")
                          .arg(where, QString(key), names.join(QStringLiteral(", ")));
    }
    return faults;
}

} // namespace

QString windowName(const QWidget *window)
{
    return controlName(window);
}

// Top-level menu titles share one key space with the window's controls, while each drop-down menu
// is checked only against its own entries.
QStringList duplicateMnemonics(QWidget *window)
{
    const QString name = windowName(window);
    std::map<QChar, QStringList> owners;
    const auto note = [&owners](const QString &text, const QString &owner) {
        const QChar key = mnemonicOf(text);
        if (!key.isNull())
            owners[key] << owner;
    };
    // A label counts only with a buddy, since its mnemonic moves the focus there, and a group box
    // only when checkable.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!shownIn(w, window))
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            note(button->text(), controlName(w));
        else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
            note(label->text(), controlName(w));
        else if (auto *group = qobject_cast<QGroupBox *>(w); group && group->isCheckable())
            note(group->title(), controlName(w));
    }
    QStringList faults;
    if (auto *bar = window->findChild<QMenuBar *>(); bar && shownIn(bar, window)) {
        for (QAction *action : bar->actions()) {
            if (action->isVisible())
                note(action->text(), QStringLiteral("menu ") + action->text());
        }
        // findChildren also returns nested submenus, and each is checked on its own.
        for (QMenu *menu : bar->findChildren<QMenu *>()) {
            std::map<QChar, QStringList> entries;
            for (QAction *action : menu->actions()) {
                const QChar key = mnemonicOf(action->text());
                // Hidden actions, separators, and texts without a mnemonic are left out.
                if (action->isVisible() && !action->isSeparator() && !key.isNull())
                    entries[key] << action->text();
            }
            faults << duplicatesIn(name + QStringLiteral(" menu ") + menu->title(), entries);
        }
    }
    faults << duplicatesIn(name, owners);
    return faults;
}

// Reports focusable controls that have no accessible name, no labelling buddy, and no text of
// their own.
QStringList unnamedControls(QWidget *window)
{
    // Controls named by a label's buddy link.
    QList<const QWidget *> labelled;
    // A buddy counts as named only when its label's text is not blank.
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy() && !label->text().trimmed().isEmpty())
            labelled << label->buddy();
    }
    QStringList faults;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!shownIn(w, window) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // The parts of a compound control are named by it.
        if (qobject_cast<QLineEdit *>(w)
            && (qobject_cast<QComboBox *>(w->parentWidget())
                || qobject_cast<QAbstractSpinBox *>(w->parentWidget())))
            continue;
        // Tabs are named by their titles.
        if (qobject_cast<QTabBar *>(w) || qobject_cast<QTabWidget *>(w))
            continue;
        if (!w->accessibleName().trimmed().isEmpty() || labelled.contains(w))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().trimmed().isEmpty())
            continue;
        // The '&' signs are removed first, so a caption of "&" alone counts as no text.
        if (auto *button = qobject_cast<QAbstractButton *>(w);
            button && !QString(button->text()).remove(QLatin1Char('&')).trimmed().isEmpty())
            continue;
        faults << QStringLiteral("%1: %2 (%3) has no text or accessible name")
                      .arg(windowName(window), controlName(w),
                           QString::fromLatin1(w->metaObject()->className()));
    }
    return faults;
}

// First counts the Tab stops in the focus chain, then presses Tab one more time than that from the
// first stop, so a whole cycle is walked. Three stops gives four presses.
QStringList tabOrderFaults(QWidget *window)
{
    QStringList faults;
    const QString name = windowName(window);
    QWidget *first = nullptr;
    int stops = 0;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (shownIn(w, window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            if (!first)
                first = w;
            ++stops;
        }
    }
    if (!first)
        return faults;
    // If setting the focus leaves no focus widget, the walk cannot start and a single fault is
    // returned.
    first->setFocus(Qt::TabFocusReason);
    QWidget *current = QApplication::focusWidget();
    if (!current)
        return { name + QStringLiteral(": no control takes the focus") };
    // A stop whose rectangle, in window coordinates, misses the window's area counts as hidden.
    const QRect area = window->rect();
    for (int press = 0; press <= stops; ++press) {
        if (current->window() != window) {
            faults << QStringLiteral("%1: Tab leaves the window for %2")
                          .arg(name, controlName(current));
            break;
        }
        const QRect place(current->mapTo(window, QPoint(0, 0)), current->size());
        if (!current->isVisible() || !current->isEnabled() || place.isEmpty()
            || !area.intersects(place))
            faults << QStringLiteral("%1: Tab stops at %2, which is hidden or disabled")
                          .arg(name, controlName(current));
        // The QPointer becomes null if a Tab press destroys the widget, which ends the walk
        // without touching it again.
        const QPointer<QWidget> before = current;
        QWidget *next = nullptr;
        // A label with a link takes one Tab to select the link before Tab moves on; a grid that
        // keeps Tab for its cells holds it.
        for (int within = 0; within < 3; ++within) {
            // Up to three presses on the same widget let a link label or a grid use its own Tab
            // presses before focus moves on.
            QTest::keyClick(current, Qt::Key_Tab);
            next = QApplication::focusWidget();
            if (!before || next != current || !window->isVisible())
                break;
        }
        // The walk ends without a fault if the widget is gone, nothing has the focus, or the
        // window was hidden.
        if (!before || !next || !window->isVisible())
            break;
        // With a single stop, focus staying put is expected and not reported.
        if (stops > 1 && next == current) {
            faults << QStringLiteral("%1: Tab is held at %2").arg(name, controlName(current));
            break;
        }
        current = next;
    }
    return faults;
}

// Skips wrapping labels, rich text, and pictures, then compares the widest line with the room
// left. For example, width 100, margin 2, frame 1, negative indent: room = 100 - 4 - 2 = 94, so a
// line needing 95 px is reported.
QStringList cutOffLabels(QWidget *window)
{
    QStringList faults;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!shownIn(label, window) || label->wordWrap() || label->textFormat() == Qt::RichText
            || !label->pixmap().isNull())
            continue;
        const QString text = label->text();
        // Text that Qt's auto format would treat as rich text is skipped too.
        if (text.isEmpty() || Qt::mightBeRichText(text))
            continue;
        const QMargins margins = label->contentsMargins();
        const int room = label->width() - margins.left() - margins.right() - 2 * label->margin()
            - 2 * label->frameWidth() - (label->indent() > 0 ? label->indent() : 0);
        int widest = 0;
        // Each line is measured separately with '&' removed, and only the widest counts.
        for (const QString &line :
             QString(text).remove(QLatin1Char('&')).split(QLatin1Char('\n'))) {
            widest = qMax(widest, label->fontMetrics().horizontalAdvance(line));
        }
        if (widest > room)
            faults << QStringLiteral("%1: %2 is %3 px wide for the text \"%4\", which needs %5 px")
                          .arg(windowName(window), controlName(label))
                          .arg(room)
                          .arg(text)
                          .arg(widest);
    }
    return faults;
}

namespace {

// Every object reached from the interface down its accessible children.
void reachable(QAccessibleInterface *iface, QSet<QObject *> &found, int depth = 0)
{
    // The depth limit of 40 bounds the recursion even if the accessible tree loops back.
    if (!iface || depth > 40)
        return;
    // An interface without an object is not recorded, but its children are still walked.
    if (QObject *object = iface->object())
        found.insert(object);
    for (int i = 0; i < iface->childCount(); ++i)
        reachable(iface->child(i), found, depth + 1);
}

QString roleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::CheckBox:
        return QStringLiteral("a check box");
    case QAccessible::Client:
        return QStringLiteral("a filler (client area)");
    case QAccessible::Pane:
        return QStringLiteral("a pane");
    default:
        // Roles without a phrase are printed as their hexadecimal number.
        return QStringLiteral("role 0x%1").arg(int(role), 0, 16);
    }
}

QString stripped(QString text)
{
    // The "&&" pairs are protected by a placeholder so that "A && &B" becomes "A & B".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1String("\x01"), QLatin1String("&"));
    return text.trimmed();
}

} // namespace

// The window must be exposed as a window or dialog with a title. Every shown choice button must be
// a radio button on the bus, and every enabled focusable control must be reachable from the window
// and have a name.
QStringList accessibilityFaults(QWidget *window)
{
    const QString name = windowName(window);
    QStringList faults;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
    if (!iface)
        return { name + QStringLiteral(": not on the accessibility bus") };
    const QAccessible::Role role = iface->role();
    if (role != QAccessible::Window && role != QAccessible::Dialog)
        faults << QStringLiteral("%1: the window is exposed as %2, not as a window or dialog")
                      .arg(name, roleName(role));
    if (window->windowTitle().trimmed().isEmpty() || iface->text(QAccessible::Name).isEmpty())
        faults << name + QStringLiteral(": the window has no title");

    // The set is filled once by walking from the window, and each control is then looked up in it.
    QSet<QObject *> found;
    reachable(iface, found);
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!shownIn(w, window))
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // A checkable button in an exclusive button group counts as one choice of several,
            // whatever its class.
            const bool radio = qobject_cast<QRadioButton *>(w)
                || (button->isCheckable() && button->group() && button->group()->exclusive());
            QAccessibleInterface *control = QAccessible::queryAccessibleInterface(w);
            if (radio && control && control->role() != QAccessible::RadioButton)
                faults << QStringLiteral("%1: %2 is one choice of several but is exposed as %3")
                              .arg(name, controlName(w), roleName(control->role()));
        }
        // The radio check applies to every shown button; the checks below apply only to enabled
        // controls that take Tab.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled())
            continue;
        // The parts of compound controls are reached through them.
        if (qobject_cast<QLineEdit *>(w)
            && (qobject_cast<QComboBox *>(w->parentWidget())
                || qobject_cast<QAbstractSpinBox *>(w->parentWidget())))
            continue;
        // Tab bars are skipped because their tabs are named by their titles.
        if (qobject_cast<QTabBar *>(w))
            continue;
        // A grid's cell widgets are named by their cells (cellTextFaults).
        if (w->parentWidget()
            && qobject_cast<QAbstractItemView *>(w->parentWidget()->parentWidget()))
            continue;
        if (!found.contains(w)) {
            faults << QStringLiteral("%1: %2 (%3) is not on the accessibility bus")
                          .arg(name, controlName(w),
                               QString::fromLatin1(w->metaObject()->className()));
            continue;
        }
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(w);
        // Line edits and item views are exempt from the name check.
        if (control && control->text(QAccessible::Name).trimmed().isEmpty()
            && !qobject_cast<QLineEdit *>(w) && !qobject_cast<QAbstractItemView *>(w))
            faults << QStringLiteral("%1: %2 (%3) has no name on the accessibility bus")
                          .arg(name, controlName(w),
                               QString::fromLatin1(w->metaObject()->className()));
    }
    return faults;
}

// Compares what each cell of a shown grid says on the accessibility bus with what it shows, for
// views that offer a table interface.
QStringList cellTextFaults(QWidget *window)
{
    QStringList faults;
    const QString name = windowName(window);
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        if (!shownIn(view, window) || !view->model())
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
        QAccessibleTableInterface *table = iface ? iface->tableInterface() : nullptr;
        if (!table)
            continue;
        const QAbstractItemModel *model = view->model();
        // At most 60 rows per view are checked.
        const int rows = std::min(model->rowCount(view->rootIndex()), 60);
        const int columns = model->columnCount(view->rootIndex());
        for (int c = 0; c < columns; ++c) {
            // The captions of the buttons the column's cells hold.
            QSet<QString> buttonCaptions;
            // A first pass collects the column's button captions, so the second pass can catch a
            // cell without a button that still speaks one.
            for (int r = 0; r < rows; ++r) {
                if (auto *button = qobject_cast<QAbstractButton *>(
                        view->indexWidget(model->index(r, c, view->rootIndex()))))
                    buttonCaptions.insert(stripped(button->text()));
            }
            for (int r = 0; r < rows; ++r) {
                const QModelIndex index = model->index(r, c, view->rootIndex());
                QAccessibleInterface *cell = table->cellAt(r, c);
                if (!cell)
                    continue;
                const QString said = cell->text(QAccessible::Name).trimmed();
                const QString shown = index.data(Qt::DisplayRole).toString().trimmed();
                const QString where = QStringLiteral("%1: %2 row %3 column %4")
                                          .arg(name, controlName(view))
                                          .arg(r)
                                          .arg(c);
                if (auto *button = qobject_cast<QAbstractButton *>(view->indexWidget(index))) {
                    // A button cell passes when its name equals or contains the caption without
                    // '&'; for example, "&Edit" passes for "Edit row 2".
                    if (said != stripped(button->text())
                        && !said.contains(stripped(button->text())))
                        faults << QStringLiteral("%1 holds the button \"%2\" but says \"%3\"")
                                      .arg(where, stripped(button->text()), said);
                } else if (!shown.isEmpty()) {
                    // A text cell passes when its name contains the shown text, ignoring case.
                    if (!said.contains(shown, Qt::CaseInsensitive))
                        faults << QStringLiteral("%1 shows \"%2\" but says \"%3\"")
                                      .arg(where, shown, said);
                } else if (!said.isEmpty() && buttonCaptions.contains(said)) {
                    // An empty cell that speaks a caption of another row's button is reported.
                    faults << QStringLiteral("%1 holds no button but says \"%2\" as the buttons of "
                                             "the other rows do")
                                  .arg(where, said);
                }
            }
        }
    }
    return faults;
}

} // namespace WindowAudit
