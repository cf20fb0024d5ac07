#pragma once

#include <QWidget>

// The knob of one of the mixer window's sliders: a plain block drawn with a raised
// three-dimensional edge. The mixer window moves it.
class VolumeKnob : public QWidget
{
    Q_OBJECT

public:
    explicit VolumeKnob(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
