#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;

// The progress bar placed on the windows of both programs. It shows an empty area, a filled part
// proportional to CurrentValue / MaxValue (horizontally from the left or vertically from the
// bottom) and the rounded percentage as text in the middle.
//
// The percentage p is CurrentValue * 100 / MaxValue rounded to a whole number, halves to even
// (12.5 -> 12, 13.5 -> 14). The text reads p followed by "%", and the fill's length is the empty
// area's length * p / 100 rounded to the nearest pixel (halves up), so the fill moves in whole
// percent steps.
//
// The parts are child widgets, back to front:
//   Label2  the empty area, the bar's full size, background EmptyColor
//   Label3  the filled part, background FillColor
//   Shape1  a frame of the bar's full size
//   Label4  the percentage text: transparent, full width, text centred, the label itself centred
//           vertically; Times New Roman 8.25 pt (or the closest serif font), colour TextColor
//
// Every property change updates the parts at once. In a .ui form MaxValue must come before
// CurrentValue (the order in which Designer writes them), since accepting a MaxValue resets
// CurrentValue to 0; a form that sets MaxValue should therefore also set CurrentValue.
class ProgressBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(float MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(float CurrentValue READ currentValue WRITE setCurrentValue)
    Q_PROPERTY(QColor FillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(QColor EmptyColor READ emptyColor WRITE setEmptyColor)
    Q_PROPERTY(QColor TextColor READ textColor WRITE setTextColor)
    Q_PROPERTY(int Orientation READ orientation WRITE setOrientation)

public:
    // The values of Orientation.
    static constexpr int Horizontal = 0; // fills from the left
    static constexpr int Vertical = 1; // fills from the bottom

    // The colours in their stored 32-bit form 0x00BBGGRR.
    static constexpr quint32 defaultFillColor = 0x800000; // navy
    static constexpr quint32 defaultEmptyColor = 0xC0C0C0; // silver
    static constexpr quint32 defaultTextColor = 0x0000FF; // red

    // Conversions between QColor and the stored 0x00BBGGRR form; the top byte is ignored on the way
    // in and 0 on the way out.
    static QColor colorFromBgr(quint32 bgr);
    static quint32 bgrFromColor(const QColor &color);

    // A hook that the host program may set once at start: while skip() returns true, a resize of
    // any bar leaves its parts where they are (no layout and no redraw). The main program uses it
    // to hold the bars still while a "managewords" hand-over is pending or while the program
    // folder's flag.txt exists. Without a hook (the default, and an empty function) bars always
    // lay themselves out. Used from the GUI thread only.
    static void setResizeLayoutGuard(std::function<bool()> skip);

    explicit ProgressBar(QWidget *parent = nullptr);
    ~ProgressBar() override;

    float maxValue() const { return m_maxValue; }
    float currentValue() const { return m_currentValue; }
    QColor fillColor() const { return m_fillColor; }
    QColor emptyColor() const { return m_emptyColor; }
    QColor textColor() const { return m_textColor; }
    int orientation() const { return m_orientation; }

    // The designed size, 1920 x 210 twips (128 x 14 pixels at 96 DPI).
    QSize sizeHint() const override;

public slots:
    // Accepted when greater than 0 (NaN is not); CurrentValue then becomes 0. Anything else is
    // ignored.
    void setMaxValue(float value);
    // Stored when 0 < value <= MaxValue, otherwise 0 is stored.
    void setCurrentValue(float value);
    void setFillColor(const QColor &color);
    void setEmptyColor(const QColor &color);
    void setTextColor(const QColor &color);
    // Horizontal (0) or Vertical (1); other values are ignored.
    void setOrientation(int orientation);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int percent() const;
    void layoutParts();
    void draw();

    float m_maxValue = 100.0f;
    float m_currentValue = 50.0f;
    QColor m_fillColor;
    QColor m_emptyColor;
    QColor m_textColor;
    int m_orientation = Horizontal;

    QLabel *m_empty; // Label2
    QLabel *m_fill; // Label3
    QFrame *m_frame; // Shape1
    QLabel *m_text; // Label4
};
