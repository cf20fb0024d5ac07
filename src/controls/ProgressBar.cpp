/*
 * A bar of four stacked child widgets that the ProgressBar keeps in step with its properties. Each
 * setter stores its value and calls draw(), which recolours the parts, sizes the fill from
 * percent() and writes the text. layoutParts() sizes the empty area, frame and text to the widget,
 * and draw() must run after it because the fill is measured from the empty area. Resizes repeat
 * layoutParts() then draw() unless the process-wide hook held by resizeLayoutGuard() says to skip
 * them.
 */
#include "controls/ProgressBar.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// The designed size in twips; 1440 twips make an inch.
constexpr int designedWidthTwips = 1920;
constexpr int designedHeightTwips = 210;
constexpr int twipsPerInch = 1440;

// A function-local static, so every bar shares one hook and it exists before the first resize; it
// stays empty until setResizeLayoutGuard() fills it.
std::function<bool()> &resizeLayoutGuard()
{
    static std::function<bool()> guard;
    return guard;
}

// Rounds to the nearest pixel with halves away from zero: 210 twips at 120 DPI is 210 * 120 / 1440
// = 17.5, which becomes 18.
int twipsToPixels(int twips, int dpi)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / twipsPerInch));
}

// length * percent / 100 to the nearest pixel, halves up; percent is 0 ... 100.
int scaledLength(int length, int percent)
{
    // Integer division truncates, so adding 50 rounds halves up: length 128 at 37 percent gives
    // (4736 + 50) / 100 = 47. A negative length counts as 0.
    return (std::max(length, 0) * percent + 50) / 100;
}

// Only the Window role changes and the other roles keep their colours; the colour shows only on
// widgets with autoFillBackground set.
void setBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

} // namespace

// The low byte is red, so the default fill 0x800000 gives red 0, green 0, blue 0x80.
QColor ProgressBar::colorFromBgr(quint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

quint32 ProgressBar::bgrFromColor(const QColor &color)
{
    const QRgb rgb = color.rgb();
    // Alpha is dropped and the top byte stays 0, so a round trip through colorFromBgr gives the
    // same value.
    return static_cast<quint32>(qRed(rgb)) | static_cast<quint32>(qGreen(rgb)) << 8
        | static_cast<quint32>(qBlue(rgb)) << 16;
}

void ProgressBar::setResizeLayoutGuard(std::function<bool()> skip)
{
    // Replaces any earlier hook; an empty function turns it off, because resizeEvent tests the
    // function before calling it.
    resizeLayoutGuard() = std::move(skip);
}

ProgressBar::ProgressBar(QWidget *parent)
    : QWidget(parent)
    , m_fillColor(colorFromBgr(defaultFillColor))
    , m_emptyColor(colorFromBgr(defaultEmptyColor))
    , m_textColor(colorFromBgr(defaultTextColor))
    , m_empty(new QLabel(this))
    , m_fill(new QLabel(this))
    , m_frame(new QFrame(this))
    , m_text(new QLabel(this))
{
    // Created back to front, so each part is drawn over the ones before it.
    m_empty->setObjectName(QStringLiteral("Label2"));
    // Without auto-fill the label would not paint the palette's Window colour that setBackground()
    // sets.
    m_empty->setAutoFillBackground(true);

    m_fill->setObjectName(QStringLiteral("Label3"));
    m_fill->setAutoFillBackground(true);

    m_frame->setObjectName(QStringLiteral("Shape1"));
    m_frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_frame->setLineWidth(1);

    m_text->setObjectName(QStringLiteral("Label4"));
    m_text->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(8.25);
    m_text->setFont(font);

    // Clicks on any part reach the ProgressBar itself rather than stopping at a child label.
    for (QWidget *part : std::initializer_list<QWidget *> { m_empty, m_fill, m_frame, m_text })
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The designed arrangement; later resizes go through resizeEvent and its guard.
    resize(sizeHint());
    // Layout must come first: draw() takes the fill's size from m_empty, which is sized here. With
    // the member defaults of 50 and 100, a new bar shows 50%.
    layoutParts();
    draw();
}

ProgressBar::~ProgressBar() = default;

QSize ProgressBar::sizeHint() const
{
    return QSize(twipsToPixels(designedWidthTwips, logicalDpiX()),
                 twipsToPixels(designedHeightTwips, logicalDpiY()));
}

void ProgressBar::setMaxValue(float value)
{
    // Written negated so that NaN, 0 and negative values are all rejected.
    if (!(value > 0.0f))
        return;
    m_maxValue = value;
    m_currentValue = 0.0f;
    draw();
}

void ProgressBar::setCurrentValue(float value)
{
    // Out-of-range values become 0 rather than being clamped: with MaxValue 100, a value of 150
    // stores 0, and so does NaN.
    m_currentValue = (value > 0.0f && value <= m_maxValue) ? value : 0.0f;
    draw();
}

void ProgressBar::setFillColor(const QColor &color)
{
    m_fillColor = color;
    draw();
}

void ProgressBar::setEmptyColor(const QColor &color)
{
    m_emptyColor = color;
    draw();
}

void ProgressBar::setTextColor(const QColor &color)
{
    m_textColor = color;
    draw();
}

void ProgressBar::setOrientation(int orientation)
{
    if (orientation != Horizontal && orientation != Vertical)
        return;
    m_orientation = orientation;
    // Start the fill from its empty position along the new direction, then draw it.
    if (m_orientation == Vertical)
        m_fill->setGeometry(0, height(), m_empty->width(), 0);
    else
        m_fill->setGeometry(0, 0, 0, m_empty->height());
    // Replaces the empty starting geometry with the fill for the current percentage.
    draw();
}

void ProgressBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const auto &guard = resizeLayoutGuard();
    // While the hook returns true the parts keep their old geometry, even when the widget has
    // grown or shrunk.
    if (guard && guard())
        return;
    layoutParts();
    draw();
}

int ProgressBar::percent() const
{
    // In double precision, so that current * 100 cannot overflow; rint rounds halves to even in
    // the default rounding mode.
    const double exact = static_cast<double>(m_currentValue) * 100.0 / m_maxValue;
    // setMaxValue accepts an infinite MaxValue, and an infinite CurrentValue then passes the <=
    // test; inf / inf is NaN, so it shows as 0.
    if (!std::isfinite(exact))
        return 0;
    // Clamping keeps the result between 0 and 100; current 1 with max 3 gives 33.33, which becomes
    // 33.
    return static_cast<int>(std::rint(std::clamp(exact, 0.0, 100.0)));
}

void ProgressBar::layoutParts()
{
    const int w = width();
    const int h = height();
    m_empty->setGeometry(0, 0, w, h);
    m_frame->setGeometry(0, 0, w, h);
    const int textHeight = QFontMetrics(m_text->font()).height();
    // Centres the label vertically: with a height of 14 and a text height of 12, it starts at y =
    // 1.
    m_text->setGeometry(0, (h - textHeight) / 2, w, textHeight);
    // The fill follows in draw(), which anchors a vertical fill at the new bottom edge.
}

void ProgressBar::draw()
{
    QPalette textPalette = m_text->palette();
    textPalette.setColor(QPalette::WindowText, m_textColor);
    m_text->setPalette(textPalette);
    setBackground(m_fill, m_fillColor);
    setBackground(m_empty, m_emptyColor);

    const int p = percent();
    if (m_orientation == Vertical) {
        const int fillHeight = scaledLength(m_empty->height(), p);
        // A vertical fill grows upward from the bottom edge: height 14 at 50 percent gives
        // fillHeight 7, placed at y = 7.
        m_fill->setGeometry(0, height() - fillHeight, m_empty->width(), fillHeight);
    } else {
        m_fill->setGeometry(0, 0, scaledLength(m_empty->width(), p), m_empty->height());
    }
    m_text->setText(QString::number(p) + QLatin1Char('%'));
}
