/*
 * Tests ProgressBar, a widget made of four child parts found by object name: an empty-area label,
 * a fill label, a frame and a text label. Setters for the maximum, the current value, the colours
 * and the orientation recompute the percentage text and the fill geometry at once. A resize lays
 * the parts out again unless a static guard hook says to hold. The fixture shows a 300 by 60 bar
 * and clears the guard after each test, since the hook is shared by every bar. Further tests cover
 * the colour conversion helpers, the defaults, the property system, rounding, out-of-range input,
 * drawn pixels and a bar built from a ui form.
 */
#include "controls/ProgressBar.h"

#include "ui_ProgressBarForm.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMetaProperty>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

// A shown bar of a chosen size, with its parts at hand; the resize guard is cleared afterwards.
class ProgressBarTest : public ::testing::Test
{
protected:
    // The parts are looked up by object name; if one is missing, the test stops before any pointer
    // is used.
    void SetUp() override
    {
        bar.resize(300, 60);
        bar.show();
        empty = bar.findChild<QLabel *>(QStringLiteral("Label2"));
        fill = bar.findChild<QLabel *>(QStringLiteral("Label3"));
        frame = bar.findChild<QFrame *>(QStringLiteral("Shape1"));
        text = bar.findChild<QLabel *>(QStringLiteral("Label4"));
        ASSERT_TRUE(empty && fill && frame && text);
    }

    // The guard is static, so a hook left by one test would otherwise keep holding in the next.
    void TearDown() override { ProgressBar::setResizeLayoutGuard({}); }

    ProgressBar bar;
    QLabel *empty = nullptr;
    QLabel *fill = nullptr;
    QFrame *frame = nullptr;
    QLabel *text = nullptr;
};

// Text pixels are picked by colour: strong red with weak green and blue. This matches the default
// red text and none of the navy, silver, green or yellow used for the other areas in the drawing
// tests.
bool isTextPixel(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

} // namespace

// Colours are kept as an integer with blue in the high byte and red in the low byte. colorFromBgr
// ignores the top byte, so 0x80563412 gives red 0x12, green 0x34 and blue 0x56, and bgrFromColor
// drops alpha.
TEST(ProgressBarColors, ConvertsTheStoredBgrForm)
{
    EXPECT_EQ(ProgressBar::colorFromBgr(0x800000), QColor(0, 0, 128));
    EXPECT_EQ(ProgressBar::colorFromBgr(0xC0C0C0), QColor(192, 192, 192));
    EXPECT_EQ(ProgressBar::colorFromBgr(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ProgressBar::colorFromBgr(0x80563412), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(ProgressBar::bgrFromColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
    EXPECT_EQ(ProgressBar::bgrFromColor(QColor(0x12, 0x34, 0x56, 0x20)), 0x563412u);
}

// With a maximum of 100 and a current value of 50, the fill covers 64 of the 128 pixels and the
// text reads 50%.
TEST(ProgressBarNew, StartsWithTheDefaultsAtTheDesignedSize)
{
    ProgressBar bar;
    EXPECT_EQ(bar.maxValue(), 100.0f);
    EXPECT_EQ(bar.currentValue(), 50.0f);
    EXPECT_EQ(bar.fillColor(), QColor(0, 0, 128));
    EXPECT_EQ(bar.emptyColor(), QColor(192, 192, 192));
    EXPECT_EQ(bar.textColor(), QColor(255, 0, 0));
    EXPECT_EQ(bar.orientation(), ProgressBar::Horizontal);
    EXPECT_EQ(bar.sizeHint(), QSize(128, 14)); // the offscreen screen has 96 DPI
    EXPECT_EQ(bar.size(), bar.sizeHint());

    // The parts exist from the start, back to front, already drawn at the designed size.
    const auto children = bar.children();
    // Later siblings paint over earlier ones, so this order puts the frame over the fill and the
    // text on top.
    ASSERT_EQ(children.size(), 4);
    EXPECT_EQ(children[0]->objectName(), "Label2");
    EXPECT_EQ(children[1]->objectName(), "Label3");
    EXPECT_EQ(children[2]->objectName(), "Shape1");
    EXPECT_EQ(children[3]->objectName(), "Label4");
    const auto *fill = bar.findChild<QLabel *>("Label3");
    const auto *text = bar.findChild<QLabel *>("Label4");
    EXPECT_EQ(fill->geometry(), QRect(0, 0, 64, 14));
    EXPECT_EQ(text->text(), "50%");
    EXPECT_EQ(text->font().family(), "Times New Roman");
    EXPECT_DOUBLE_EQ(text->font().pointSizeF(), 8.25);
    EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The text label paints no background, which lets the fill and the empty area show around the
    // text.
    EXPECT_FALSE(text->autoFillBackground());
}

// Each property is registered with the meta-object system under its capitalised name and type, and
// is writable, designable and stored so that a form can set it.
TEST(ProgressBarProperties, AreDeclaredUnderTheirOwnNamesAndWriteThroughTheRules)
{
    ProgressBar bar;
    const QMetaObject *meta = bar.metaObject();
    const std::pair<const char *, QMetaType::Type> expected[] = {
        { "MaxValue", QMetaType::Float },   { "CurrentValue", QMetaType::Float },
        { "FillColor", QMetaType::QColor }, { "EmptyColor", QMetaType::QColor },
        { "TextColor", QMetaType::QColor }, { "Orientation", QMetaType::Int },
    };
    for (const auto &[name, type] : expected) {
        const int index = meta->indexOfProperty(name);
        ASSERT_GE(index, 0) << name;
        const QMetaProperty property = meta->property(index);
        EXPECT_EQ(property.typeId(), type) << name;
        EXPECT_TRUE(property.isWritable() && property.isDesignable() && property.isStored())
            << name;
    }

    // Writing through the property system goes through the same checks as the setters.
    EXPECT_TRUE(bar.setProperty("CurrentValue", 150.0));
    // 150 exceeds the default maximum of 100, so it is stored as zero, just as through
    // setCurrentValue.
    EXPECT_EQ(bar.property("CurrentValue").toFloat(), 0.0f);
    EXPECT_TRUE(bar.setProperty("FillColor", QColor(Qt::green)));
    EXPECT_EQ(bar.fillColor(), QColor(Qt::green));
}

// fillWidth is the expected fill for the fixture's 300-pixel bar.
struct PercentCase
{
    float max;
    float current;
    const char *text;
    int fillWidth; // of 300 pixels
};

// Lets gtest print a failing parameter as its values rather than as raw bytes.
void PrintTo(const PercentCase &c, std::ostream *os)
{
    *os << c.current << " of " << c.max << " -> " << c.text << ", " << c.fillWidth << " px";
}

class ProgressBarPercent : public ProgressBarTest, public ::testing::WithParamInterface<PercentCase>
{
};

// The percentage is current over maximum times 100, with halves rounded to even. The fill is the
// width times that whole percentage over 100, so it moves in whole-percent steps: 1 of 3 is 33.33,
// shown as 33%, with a fill of 300 * 33 / 100 = 99.
TEST_P(ProgressBarPercent, RoundsHalvesToEvenAndFillsInWholePercentSteps)
{
    const PercentCase c = GetParam();
    bar.setMaxValue(c.max);
    bar.setCurrentValue(c.current);
    EXPECT_EQ(bar.currentValue(), c.current);
    EXPECT_EQ(text->text(), c.text);
    EXPECT_EQ(fill->geometry(), QRect(0, 0, c.fillWidth, 60));
}

// Halves go to the even neighbour: 12.5 gives 12, 37.5 gives 38, 13.5 gives 14 and 99.5 gives 100.
// In the last case the largest float is the maximum and half of it still reads 50% with a
// 150-pixel fill.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressBarPercent,
    ::testing::Values(PercentCase { 3, 1, "33%", 99 }, // 33.33 -> 33
                      PercentCase { 8, 1, "12%", 36 }, // 12.5 -> 12
                      PercentCase { 8, 3, "38%", 114 }, // 37.5 -> 38
                      PercentCase { 200, 27, "14%", 42 }, // 13.5 -> 14
                      PercentCase { 100, 0.4f, "0%", 0 }, PercentCase { 100, 0.6f, "1%", 3 },
                      PercentCase { 1000, 995, "100%", 300 }, // 99.5 -> 100
                      PercentCase { 6, 6, "100%", 300 },
                      // 300 * 33 / 100 = 99, 300 * 17 / 100 = 51; 128-pixel cases below
                      PercentCase { 100, 17, "17%", 51 },
                      PercentCase { std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::max() / 2, "50%", 150 }));

// The last case, 130 * 1 / 100 = 1.3, rounds down to a 1-pixel fill.
TEST_F(ProgressBarTest, FillLengthRoundsToTheNearestPixel)
{
    // 150 * 33 / 100 = 49.5 -> 50, 128 * 33 / 100 = 42.24 -> 42, 130 * 49 / 100 = 63.7 -> 64.
    const struct
    {
        int width;
        float current;
        int fillWidth;
    } cases[] = { { 150, 33, 50 }, { 128, 33, 42 }, { 130, 49, 64 }, { 130, 1, 1 } };
    for (const auto &c : cases) {
        bar.resize(c.width, 20);
        bar.setCurrentValue(c.current);
        EXPECT_EQ(fill->width(), c.fillWidth) << c.width << " " << c.current;
    }
}

// A value above the maximum, a negative one, NaN or infinity is stored as zero and shows an empty
// bar; the earlier value is not kept.
TEST_F(ProgressBarTest, CurrentValueOutOfRangeStoresZero)
{
    bar.setMaxValue(10);
    for (float value : { 10.5f, 0.0f, -1.0f, -0.001f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity() }) {
        bar.setCurrentValue(7); // in range first, so a kept old value would show
        ASSERT_EQ(text->text(), "70%");
        bar.setCurrentValue(value);
        EXPECT_EQ(bar.currentValue(), 0.0f) << value;
        EXPECT_EQ(text->text(), "0%") << value;
        EXPECT_EQ(fill->width(), 0) << value;
    }
}

// Accepting a new maximum resets the current value to zero even when the old value still fits.
// Later values are then checked against the new maximum: 15 of 20 is 75%, and 21 is out of range.
TEST_F(ProgressBarTest, AcceptedMaxValueResetsTheBarToZero)
{
    bar.setMaxValue(10);
    bar.setCurrentValue(4);
    bar.setMaxValue(20); // 4 is still within range, yet the bar starts over
    EXPECT_EQ(bar.maxValue(), 20.0f);
    EXPECT_EQ(bar.currentValue(), 0.0f);
    EXPECT_EQ(text->text(), "0%");
    EXPECT_EQ(fill->width(), 0);

    // The new maximum is the bound for later values.
    bar.setCurrentValue(15);
    EXPECT_EQ(text->text(), "75%");
    bar.setCurrentValue(21);
    EXPECT_EQ(text->text(), "0%");
}

// A zero, negative or NaN maximum is rejected with no side effect, so the 40% text and the
// 120-pixel fill (40% of 300) remain.
TEST_F(ProgressBarTest, MaxValueZeroNegativeOrNaNIsIgnored)
{
    bar.setMaxValue(10);
    bar.setCurrentValue(4);
    for (float value : { 0.0f, -0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN() }) {
        bar.setMaxValue(value);
        EXPECT_EQ(bar.maxValue(), 10.0f) << value;
        EXPECT_EQ(bar.currentValue(), 4.0f) << value;
        EXPECT_EQ(text->text(), "40%") << value;
        EXPECT_EQ(fill->width(), 120) << value;
    }
}

// A horizontal fill is anchored left and spans the full height. A vertical fill spans the full
// width and is anchored at the bottom: 25% of 200 is 50 rows starting at y 150. Switching
// orientation lays the fill out again at once.
TEST_F(ProgressBarTest, OrientationSwitchesBetweenLeftAndBottomAnchoredFill)
{
    bar.resize(40, 200);
    bar.setMaxValue(4);
    bar.setCurrentValue(1);
    EXPECT_EQ(fill->geometry(), QRect(0, 0, 10, 200));

    bar.setOrientation(ProgressBar::Vertical);
    EXPECT_EQ(bar.orientation(), ProgressBar::Vertical);
    EXPECT_EQ(fill->geometry(), QRect(0, 150, 40, 50));
    EXPECT_EQ(text->text(), "25%");

    bar.setCurrentValue(3);
    EXPECT_EQ(fill->geometry(), QRect(0, 50, 40, 150));

    bar.setOrientation(ProgressBar::Horizontal);
    EXPECT_EQ(fill->geometry(), QRect(0, 0, 30, 200));

    // Values other than 0 and 1 leave the bar as it is.
    bar.setOrientation(2);
    bar.setOrientation(-1);
    EXPECT_EQ(bar.orientation(), ProgressBar::Horizontal);
    EXPECT_EQ(fill->geometry(), QRect(0, 0, 30, 200));
}

// On resize, the empty area and the frame take the whole bar. The text label takes the full width
// and one font line of height, centred vertically. The vertical fill is recomputed from the
// bottom: 25% of 300 is 75 rows from y 225.
TEST_F(ProgressBarTest, ResizeLaysOutThePartsAndKeepsTheVerticalFillAtTheBottom)
{
    bar.setOrientation(ProgressBar::Vertical);
    bar.setMaxValue(4);
    bar.setCurrentValue(1);
    bar.resize(40, 200);
    EXPECT_EQ(fill->geometry(), QRect(0, 150, 40, 50));

    bar.resize(50, 300);
    EXPECT_EQ(empty->geometry(), QRect(0, 0, 50, 300));
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 50, 300));
    EXPECT_EQ(fill->geometry(), QRect(0, 225, 50, 75));
    // The height comes from the label's own font metrics, so the check holds for whatever font the
    // platform supplies.
    const int textHeight = QFontMetrics(text->font()).height();
    EXPECT_EQ(text->geometry(), QRect(0, (300 - textHeight) / 2, 50, textHeight));

    bar.resize(50, 100); // shrinking as well
    EXPECT_EQ(fill->geometry(), QRect(0, 75, 50, 25));
}

// While the guard returns true, a resize leaves every part where it was.
TEST_F(ProgressBarTest, GuardSkipsTheResizeLayoutWhileItHolds)
{
    bool hold = true;
    int asked = 0;
    ProgressBar::setResizeLayoutGuard([&] {
        ++asked;
        return hold;
    });
    bar.setOrientation(ProgressBar::Vertical);
    bar.setMaxValue(2);
    bar.setCurrentValue(1);
    // 1 of 2 on a 60-row bar is a 30-row fill from y 30, across the full 300 pixels.
    ASSERT_EQ(fill->geometry(), QRect(0, 30, 300, 30));
    const QRect textBefore = text->geometry();

    bar.resize(100, 200);
    EXPECT_GE(asked, 1);
    EXPECT_EQ(empty->geometry(), QRect(0, 0, 300, 60));
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 300, 60));
    EXPECT_EQ(text->geometry(), textBefore);
    EXPECT_EQ(fill->geometry(), QRect(0, 30, 300, 30));

    // The guard is asked on every resize, not once.
    hold = false;
    bar.resize(100, 120);
    EXPECT_EQ(empty->geometry(), QRect(0, 0, 100, 120));
    EXPECT_EQ(fill->geometry(), QRect(0, 60, 100, 60));

    // An empty hook means no guard.
    ProgressBar::setResizeLayoutGuard({});
    bar.resize(80, 40);
    EXPECT_EQ(empty->geometry(), QRect(0, 0, 80, 40));
}

// 1 of 3 is 33% of 300, a 99-pixel fill, so columns 0 to 98 are green and column 99 onward is
// yellow.
TEST_F(ProgressBarTest, DrawsFillEmptyAreaAndTextInTheirColours)
{
    bar.setFillColor(QColor(0, 128, 0));
    bar.setEmptyColor(QColor(255, 255, 0));
    bar.setMaxValue(3);
    bar.setCurrentValue(1); // fill 0 ... 98

    QImage image = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(300, 60));
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(0, 128, 0));
    EXPECT_EQ(QColor(image.pixel(98, 5)), QColor(0, 128, 0));
    EXPECT_EQ(QColor(image.pixel(99, 5)), QColor(255, 255, 0));
    EXPECT_EQ(QColor(image.pixel(290, 50)), QColor(255, 255, 0));
    // The frame's outline lies over both.
    EXPECT_NE(QColor(image.pixel(0, 30)), QColor(0, 128, 0));
    EXPECT_NE(QColor(image.pixel(299, 30)), QColor(255, 255, 0));

    // The text is drawn in TextColor in the middle band, and only there.
    const QRect band = text->geometry();
    int textPixels = 0;
    // Columns 0 and the last are skipped because the frame's outline lies there.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            if (isTextPixel(image.pixel(x, y))) {
                EXPECT_TRUE(band.contains(x, y)) << x << "," << y;
                // "33%" is centred, so its pixels fall between x 120 and 180 of the 300-pixel bar.
                EXPECT_GT(x, 120);
                EXPECT_LT(x, 180);
                ++textPixels;
            }
    EXPECT_GT(textPixels, 5);

    // A colour change shows in the next picture.
    bar.setTextColor(QColor(0, 0, 255));
    image = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int redLeft = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            redLeft += isTextPixel(image.pixel(x, y)) ? 1 : 0;
    // After the switch to blue no red pixels remain in the band, so the colour change repainted
    // the text.
    EXPECT_EQ(redLeft, 0);
}

// After the resize to 300 rows the fill covers rows 225 to 299, and row 180, which was inside the
// old fill, now shows the empty colour.
TEST_F(ProgressBarTest, DrawsTheVerticalFillFromTheBottom)
{
    bar.resize(40, 200);
    bar.setOrientation(ProgressBar::Vertical);
    bar.setMaxValue(4);
    bar.setCurrentValue(1); // rows 150 ... 199
    bar.resize(40, 300); // rows 225 ... 299

    const QImage image = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor navy(0, 0, 128), silver(192, 192, 192);
    EXPECT_EQ(QColor(image.pixel(20, 225)), navy);
    EXPECT_EQ(QColor(image.pixel(20, 297)), navy);
    EXPECT_EQ(QColor(image.pixel(20, 224)), silver);
    EXPECT_EQ(QColor(image.pixel(20, 10)), silver);
    EXPECT_EQ(QColor(image.pixel(20, 180)), silver);
}

// The values set in the form reach the bar, while EmptyColor, which the form leaves out, keeps its
// default. 6 of 8 gives 75%, and on 200 rows that is a 150-row fill from y 50, so the text and
// fill match both the form's values and its geometry.
TEST(ProgressBarForm, TakesItsPropertiesFromTheUiForm)
{
    QWidget window;
    Ui::ProgressBarForm form;
    form.setupUi(&window);
    window.show();

    ProgressBar *bar = form.pbProgress;
    ASSERT_EQ(window.findChild<ProgressBar *>("pbProgress"), bar);
    EXPECT_EQ(bar->maxValue(), 8.0f);
    EXPECT_EQ(bar->currentValue(), 6.0f);
    EXPECT_EQ(bar->orientation(), ProgressBar::Vertical);
    EXPECT_EQ(bar->fillColor(), QColor(0, 128, 0));
    EXPECT_EQ(bar->emptyColor(), QColor(192, 192, 192)); // not in the form: the default
    EXPECT_EQ(bar->geometry(), QRect(20, 10, 40, 200));

    EXPECT_EQ(bar->findChild<QLabel *>("Label4")->text(), "75%");
    EXPECT_EQ(bar->findChild<QLabel *>("Label3")->geometry(), QRect(0, 50, 40, 150));
}
