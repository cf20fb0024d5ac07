#pragma once

#include "audio/ui/clsVolume.h"

#include <QDialog>

#include <array>
#include <memory>

namespace Ui {
class frmVolume;
}
class DialogService;
class VolumeKnob;
struct Session;

// The mixer window: three vertical sliders for the master output (picWave_0), the microphone
// (picWave_1) and the program's playback (picWave_2), each on its own track (Label1_0 … 2), with
// scales of 100 to 0 on both sides (Label2_*, Label3_*). Dragging a knob sets its line's level
// at once; releasing the master or playback knob plays ding.wav from the program folder.
//
// Knob positions and levels: with track top T, bottom B = T + height H, half knob height h and
// a line's factor f = (max - min) / H (level units per pixel), a knob of level L sits at
// B - h - L / f, and a knob whose top is y stands for the level round((B - y - h) * f).
class frmVolume : public QDialog
{
    Q_OBJECT

public:
    // `mixer` chooses the server (tests); the microphone line is the input micDevice stands for.
    frmVolume(Session &session, DialogService &dialogs, QWidget *parent = nullptr,
              clsVolume::Options mixer = {});
    ~frmVolume() override;

    clsVolume &volume() const { return *m_volume; }

    static constexpr int KnobCount = 3;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int knobIndex(QObject *object) const;
    void placeKnob(int index);
    void buildScales();

    std::unique_ptr<Ui::frmVolume> ui;
    Session &m_session;
    std::unique_ptr<clsVolume> m_volume;
    std::array<VolumeKnob *, KnobCount> m_knobs {};
    std::array<clsVolume::Line, KnobCount> m_lines { clsVolume::Line::Wave, clsVolume::Line::Micro,
                                                     clsVolume::Line::WaveIn };
    std::array<double, KnobCount> m_factors {};
    int m_trackTop = 0;
    int m_trackHeight = 0;
    int m_trackBottom = 0;
    int m_halfKnob = 0;
    int m_pressOffset = 0;
};
