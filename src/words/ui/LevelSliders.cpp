/*
 * Binds drawn knobs to mixer line levels in clsVolume. The constructor computes each slider's
 * scale from the line's range and track height, filters the knob's events and places the knob for
 * the current level. After that, a left-button drag moves the knob and writes the level back.
 * knobTop and levelAt are the two conversions and depend only on their arguments. m_pressY is
 * shared by all knobs and holds the latest left press within a knob.
 */
#include "words/ui/LevelSliders.h"

#include "audio/ui/VolumeKnob.h"

#include <QEvent>
#include <QMouseEvent>

#include <cmath>

LevelSliders::LevelSliders(clsVolume &volume, const QList<Slider> &sliders, QObject *parent)
    : QObject(parent)
    , m_volume(volume)
    , m_sliders(sliders)
{
    for (int i = 0; i < m_sliders.size(); ++i) {
        const Slider &slider = m_sliders.at(i);
        const int height = slider.track->height();
        const double range
            = double(m_volume.maximum(slider.line)) - double(m_volume.minimum(slider.line));
        // A track of height 0 gives scale 0, which knobTop turns into no move at all.
        m_scales << (height > 0 ? range / height : 0.0);
        slider.knob->installEventFilter(this);
        place(i);
    }
}

std::optional<int> LevelSliders::knobTop(double level, double scale, int trackBottom, int halfKnob)
{
    // Whole-number division of whole numbers: a scale below one half divides by 0.
    const long long divisor = std::llround(scale);
    if (divisor == 0)
        return std::nullopt;
    // Example: level 1000 and scale 9.6, which rounds to 10, give 1000 / 10 = 100 pixels above the
    // rest position.
    const long long steps = std::llround(level) / divisor;
    return int(trackBottom - halfKnob - steps);
}

quint32 LevelSliders::levelAt(int top, double scale, int trackTop, int trackHeight, int halfKnob)
{
    // Example: a top 100 pixels above track bottom minus half knob at scale 9.6 gives 960.
    // Positions below that rest point give 0.
    const double level = std::round((trackHeight + trackTop - top - halfKnob) * scale);
    return level <= 0 ? 0 : quint32(level);
}

void LevelSliders::place(int index)
{
    const Slider &slider = m_sliders.at(index);
    const int halfKnob = slider.knob->height() / 2;
    const int bottom = slider.track->y() + slider.track->height();
    if (const auto top = knobTop(m_volume.level(slider.line), m_scales.at(index), bottom, halfKnob))
        slider.knob->move(slider.knob->x(), *top);
}

bool LevelSliders::eventFilter(QObject *watched, QEvent *event)
{
    int index = -1;
    for (int i = 0; i < m_sliders.size(); ++i)
        if (m_sliders.at(i).knob == watched)
            index = i;
    if (index < 0)
        return QObject::eventFilter(watched, event);
    const Slider &slider = m_sliders.at(index);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            m_pressY = int(mouse->position().y());
        return true;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!(mouse->buttons() & Qt::LeftButton))
            return true;
        const int halfKnob = slider.knob->height() / 2;
        const int trackTop = slider.track->y();
        const int trackBottom = trackTop + slider.track->height();
        const int top = slider.knob->y() + int(mouse->position().y()) - m_pressY;
        if (top < trackTop - halfKnob || top > trackBottom - halfKnob)
            return true;
        slider.knob->move(slider.knob->x(), top);
        m_volume.setLevel(
            slider.line,
            levelAt(top, m_scales.at(index), trackTop, slider.track->height(), halfKnob));
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
