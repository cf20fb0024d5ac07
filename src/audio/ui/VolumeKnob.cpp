/*
 * Draws the knob as a raised panel filled with the button brush, under a vertical-resize cursor.
 */
#include "audio/ui/VolumeKnob.h"

#include <QPainter>
#include <qdrawutil.h>

VolumeKnob::VolumeKnob(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::SizeVerCursor);
}

void VolumeKnob::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QBrush face = palette().button();
    qDrawWinPanel(&painter, rect(), palette(), false, &face);
}
