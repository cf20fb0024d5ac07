#include "app/WindowAudit.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <map>

namespace WindowAudit {

namespace {

QString controlName(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// The character after a single '&', lower-cased; a null QChar when the text has none.
QChar mnemonicOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

bool shownIn(const QWidget *w, const QWidget *window)
{
    return w->window() == window && w->isVisibleTo(window);
}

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

QStringList duplicateMnemonics(QWidget *window)
{
    const QString name = windowName(window);
    std::map<QChar, QStringList> owners;
    const auto note = [&owners](const QString &text, const QString &owner) {
        const QChar key = mnemonicOf(text);
        if (!key.isNull())
            owners[key] << owner;
    };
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
        for (QMenu *menu : bar->findChildren<QMenu *>()) {
            std::map<QChar, QStringList> entries;
            for (QAction *action : menu->actions()) {
                const QChar key = mnemonicOf(action->text());
                if (action->isVisible() && !action->isSeparator() && !key.isNull())
                    entries[key] << action->text();
            }
            faults << duplicatesIn(name + QStringLiteral(" menu ") + menu->title(), entries);
        }
    }
    faults << duplicatesIn(name, owners);
    return faults;
}

QStringList unnamedControls(QWidget *window)
{
    // Controls named by a label's buddy link.
    QList<const QWidget *> labelled;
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
        if (auto *button = qobject_cast<QAbstractButton *>(w);
            button && !QString(button->text()).remove(QLatin1Char('&')).trimmed().isEmpty())
            continue;
        faults << QStringLiteral("%1: %2 (%3) has no text or accessible name")
                      .arg(windowName(window), controlName(w),
                           QString::fromLatin1(w->metaObject()->className()));
    }
    return faults;
}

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
    first->setFocus(Qt::TabFocusReason);
    QWidget *current = QApplication::focusWidget();
    if (!current)
        return { name + QStringLiteral(": no control takes the focus") };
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
        const QPointer<QWidget> before = current;
        QWidget *next = nullptr;
        // A label with a link takes one Tab to select the link before Tab moves on; a grid that
        // keeps Tab for its cells holds it.
        for (int within = 0; within < 3; ++within) {
            QTest::keyClick(current, Qt::Key_Tab);
            next = QApplication::focusWidget();
            if (!before || next != current || !window->isVisible())
                break;
        }
        if (!before || !next || !window->isVisible())
            break;
        if (stops > 1 && next == current) {
            faults << QStringLiteral("%1: Tab is held at %2").arg(name, controlName(current));
            break;
        }
        current = next;
    }
    return faults;
}

QStringList cutOffLabels(QWidget *window)
{
    QStringList faults;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!shownIn(label, window) || label->wordWrap() || label->textFormat() == Qt::RichText
            || !label->pixmap().isNull())
            continue;
        const QString text = label->text();
        if (text.isEmpty() || Qt::mightBeRichText(text))
            continue;
        const QMargins margins = label->contentsMargins();
        const int room = label->width() - margins.left() - margins.right() - 2 * label->margin()
            - 2 * label->frameWidth() - (label->indent() > 0 ? label->indent() : 0);
        int widest = 0;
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

} // namespace WindowAudit
