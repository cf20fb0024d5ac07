#pragma once

// Checks of a window's level sliders as the learner sees them: knobs `picWave_<i>` that move
// along tracks `Label1_<i>`, with scale marks and captions beside them.
#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace LevelScale {

// Every label beside the sliders (in the knobs' frame) that a knob can cover anywhere along its
// track, or whose text does not fit its width or lies outside the frame, as "name: what".
inline QStringList faults(QWidget *window)
{
    QStringList found;
    for (int i = 0;; ++i) {
        const auto *knob = window->findChild<QWidget *>(QStringLiteral("picWave_%1").arg(i));
        const auto *track = window->findChild<QWidget *>(QStringLiteral("Label1_%1").arg(i));
        if (!knob || !track)
            break;
        const int half = knob->height() / 2;
        const QRect travel(knob->x(), track->y() - half, knob->width(),
                           track->height() + 2 * half + 1);
        for (const QLabel *label :
             knob->parentWidget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (label->geometry().intersects(travel))
                found << label->objectName() + QStringLiteral(": under knob ") + knob->objectName();
        }
    }
    const auto *first = window->findChild<QWidget *>(QStringLiteral("picWave_0"));
    if (!first)
        return { QStringLiteral("no sliders") };
    const QWidget *parent = first->parentWidget();
    for (const QLabel *label :
         parent->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->pixmap().isNull()
            && label->fontMetrics().horizontalAdvance(label->text())
                > label->contentsRect().width())
            found << label->objectName() + QStringLiteral(": text cut");
        if (!parent->rect().contains(label->geometry()))
            found << label->objectName() + QStringLiteral(": outside its frame");
    }
    return found;
}

// The captions under the sliders, from the first.
inline QStringList captions(QWidget *window)
{
    QStringList texts;
    for (int i = 0;; ++i) {
        const auto *label = window->findChild<QLabel *>(QStringLiteral("lblLevel_%1").arg(i));
        if (!label)
            return texts;
        texts << (label->isVisibleTo(window) ? label->text() : QString());
    }
}

} // namespace LevelScale
