#pragma once

#include "audio/ui/clsVolume.h"

#include <QList>
#include <QObject>

#include <optional>

class QWidget;
class VolumeKnob;

// Vertical level sliders drawn by the program: each knob moves in its track (a thin frame) and
// stands for the level of one mixer line. Scale = (line maximum - line minimum) / track height;
// a knob of level L sits with its top at track bottom - half knob height - L \ scale (whole
// numbers), and a knob whose top is y sets the level (track bottom - y - half knob height) *
// scale. Dragging with the left button moves a knob while its top stays between track top -
// half knob height and track bottom - half knob height; beyond that it stays at its last place.
class LevelSliders : public QObject
{
    Q_OBJECT

public:
    struct Slider
    {
        VolumeKnob *knob = nullptr;
        QWidget *track = nullptr;
        clsVolume::Line line = clsVolume::Line::Wave;
    };

    LevelSliders(clsVolume &volume, const QList<Slider> &sliders, QObject *parent = nullptr);

    // The knob top for a level; nothing when the scale rounds to 0 (the knob keeps its place).
    static std::optional<int> knobTop(double level, double scale, int trackBottom, int halfKnob);
    // The level a knob top stands for.
    static quint32 levelAt(int top, double scale, int trackTop, int trackHeight, int halfKnob);

    double scale(int index) const { return m_scales.value(index); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(int index);

    clsVolume &m_volume;
    QList<Slider> m_sliders;
    QList<double> m_scales;
    int m_pressY = 0;
};
