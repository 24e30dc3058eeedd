/*
 * Renders the card, linear progress bar and circular spinner onto an image already filled with the
 * page background, then checks single pixels for fill colours, rounded corners, the card's shadow,
 * how far the bar is filled and the spinner's open arc. renderOnPage is the shared path: it sizes
 * the widget, pre-fills the image and lets the widget paint over it, so any pixel the widget
 * leaves alone reads as the page colour. Parameterised suites repeat each paint check over several
 * sizes or values and give each run a readable name. Plain tests cover the card's title, the
 * clamping of progress values and the spinner turning only while it is shown.
 */
#include "card.h"
#include "circular_progress.h"
#include "linear_progress.h"
#include "theme.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Read once at namespace scope and used both to fill each image and as the expected colour of
// every pixel a widget leaves unpainted.
const QColor pageColour = theme::color(theme::pageBackground);

// Renders the widget alone onto the page background, as it appears on a screen.
QImage renderOnPage(QWidget &widget, QSize size)
{
    // Resized first so the widget lays itself out, and computes cardRect, for the same size as the
    // image.
    widget.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(pageColour);
    // Only DrawChildren is passed, without DrawWindowBackground, so the widget's own background is
    // not filled and unpainted pixels keep the page colour.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Antialiased edges blend a little; a pixel well inside a stroke stays within this distance.
bool closeTo(const QColor &a, const QColor &b)
{
    // Sums the per-channel differences and ignores alpha; for example a pixel off by 15 in each of
    // red, green and blue sums to 45 and passes, while 20 in each sums to 60 and fails.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           60;
}

// Ranges from 0 to 765; used only to compare which of two colours is darker.
int brightness(const QColor &c)
{
    return c.red() + c.green() + c.blue();
}

class CardPaintTest : public ::testing::TestWithParam<QSize>
{
};

TEST_P(CardPaintTest, FillsARoundedBodyOverASoftShadow)
{
    Card card;
    const QImage image = renderOnPage(card, GetParam());
    // Read after rendering, because the resize inside renderOnPage is what sets the card's
    // geometry.
    const QRect body = card.cardRect();
    ASSERT_FALSE(body.isEmpty());

    EXPECT_EQ(image.pixelColor(body.center()), theme::color(theme::surface));
    // One row inside the top edge and a full corner radius in from the left, so the probe sits on
    // the straight part of the edge rather than on the curve.
    EXPECT_EQ(image.pixelColor(body.left() + theme::cardRadius, body.top() + 1),
              theme::color(theme::surface));
    // The rounded corner leaves the page showing in the widget's corners.
    EXPECT_EQ(image.pixelColor(0, 0), pageColour);
    EXPECT_EQ(image.pixelColor(image.width() - 1, 0), pageColour);
    // One pixel inside the body's own corner still lies outside the rounded arc, so the page shows
    // there.
    EXPECT_EQ(image.pixelColor(body.topLeft() + QPoint(1, 1)), pageColour);
    // The shadow darkens the page just below the card.
    EXPECT_LT(brightness(image.pixelColor(body.center().x(), body.bottom() + 2)),
              brightness(pageColour));
}

// The name generator turns each size into a test name such as 80x60.
INSTANTIATE_TEST_SUITE_P(Sizes, CardPaintTest,
                         ::testing::Values(QSize(80, 60), QSize(320, 160), QSize(900, 400)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

TEST(CardTest, UsesItsFillColourAndShowsAnOptionalTitle)
{
    Card card(QStringLiteral("Saved Timetables"));
    EXPECT_EQ(card.title(), QStringLiteral("Saved Timetables"));
    card.setFillColor(theme::color(theme::primaryContainer));
    const QImage image = renderOnPage(card, QSize(300, 200));
    const QRect body = card.cardRect();
    // A radius in from the right and four rows up from the bottom, a spot on the body clear of the
    // rounded bottom-right corner.
    EXPECT_EQ(image.pixelColor(body.right() - theme::cardRadius, body.bottom() - 4),
              theme::color(theme::primaryContainer));

    Card untitled;
    EXPECT_TRUE(untitled.title().isEmpty());
}

// The name is used both as the test name and, through PrintTo, in failure messages.
struct ProgressCase
{
    const char *name;
    QSize size;
    double value;
};

// Lets the test framework print a case by its name instead of dumping the struct's bytes.
void PrintTo(const ProgressCase &c, std::ostream *out)
{
    *out << c.name;
}

class LinearProgressPaintTest : public ::testing::TestWithParam<ProgressCase>
{
};

TEST_P(LinearProgressPaintTest, FillsTheBarToItsValueOverTheTrack)
{
    const ProgressCase &c = GetParam();
    LinearProgress progress;
    progress.setBarColor(theme::color(theme::successGreen));
    progress.setTrackColor(theme::color(theme::divider));
    progress.setValue(c.value);
    const QImage image = renderOnPage(progress, c.size);
    const int mid = c.size.height() / 2;
    // Width of the filled part, truncated; for Quarter 200 * 0.25 gives 50, and for ThreeQuarters
    // 40 * 0.75 gives 30.
    const int filled = static_cast<int>(c.size.width() * c.value);

    // The Empty case has no filled part to probe, so the bar colour is checked only when the value
    // is above zero; for Quarter the probe lands at x = 27.
    if (c.value > 0) {
        EXPECT_EQ(image.pixelColor(filled / 2 + 2, mid), theme::color(theme::successGreen));
    }
    // The Full case has no track showing; otherwise the probe lands midway along the unfilled
    // part, e.g. 50 + (200 - 50) / 2 = 125 for Quarter.
    if (c.value < 1) {
        const int unfilled = filled + (c.size.width() - filled) / 2;
        EXPECT_EQ(image.pixelColor(unfilled, mid), theme::color(theme::divider));
    }
    // Rounded ends leave the page showing in the corners; below a radius of 4 the curve
    // still touches the corner pixel.
    if (c.size.height() >= 8) {
        // Only cases at least 8 pixels high get here, so ThreeQuarters, at 6 pixels, skips the
        // corner checks.
        EXPECT_EQ(image.pixelColor(0, 0), pageColour);
        EXPECT_EQ(image.pixelColor(c.size.width() - 1, c.size.height() - 1), pageColour);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LinearProgressPaintTest,
                         ::testing::Values(ProgressCase{"Empty", QSize(200, 8), 0.0},
                                           ProgressCase{"Quarter", QSize(200, 8), 0.25},
                                           ProgressCase{"Half", QSize(600, 12), 0.5},
                                           ProgressCase{"ThreeQuarters", QSize(40, 6), 0.75},
                                           ProgressCase{"Full", QSize(300, 10), 1.0}),
                         [](const ::testing::TestParamInfo<ProgressCase> &info) {
                             return info.param.name;
                         });

TEST(LinearProgressTest, KeepsItsValueBetweenZeroAndOne)
{
    // Each pair is a value given and the value expected to be kept: negatives go to 0, values
    // above 1 go to 1 and NaN goes to 0.
    const std::pair<double, double> cases[] = {
        {-0.5, 0.0}, {0.4, 0.4}, {3.0, 1.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0}};
    for (const auto &[given, kept] : cases) {
        LinearProgress progress;
        // Setting 0.7 first means a rejected value would show up as 0.7, so NaN must really be
        // turned into 0 and 0.4 must really replace the old value.
        progress.setValue(0.7);
        progress.setValue(given);
        EXPECT_DOUBLE_EQ(progress.value(), kept) << "given " << given;
    }
}

class CircularProgressPaintTest : public ::testing::TestWithParam<int>
{
};

TEST_P(CircularProgressPaintTest, DrawsAnOpenRingInItsColour)
{
    const int side = GetParam();
    // The constructor takes the diameter, and sizeHint is used as the render size so the ring
    // fills the image.
    CircularProgress spinner(side);
    spinner.setColor(theme::color(theme::navy));
    const QImage image = renderOnPage(spinner, spinner.sizeHint());
    // Stroke width as the test expects it: 2 for diameter 20, 4 for 36 and 7 for 64.
    const int stroke = std::max(2, side / 9);
    const QColor navy = theme::color(theme::navy);

    // Before it turns the arc runs from three o'clock anticlockwise round to six o'clock.
    EXPECT_TRUE(closeTo(image.pixelColor(side / 2, stroke / 2), navy)) << "top";
    EXPECT_TRUE(closeTo(image.pixelColor(stroke / 2, side / 2), navy)) << "left";
    // The ring is hollow, so the centre shows the page.
    EXPECT_EQ(image.pixelColor(side / 2, side / 2), pageColour) << "centre";
    // A point on the ring's centre line at 45 degrees in the lower right quarter, which the arc
    // leaves open; for diameter 64 it is 32 + (32 - 3) * 0.7071, truncated to 52.
    const int gap = static_cast<int>(side / 2 + (side / 2 - stroke / 2) * 0.7071);
    EXPECT_EQ(image.pixelColor(gap, gap), pageColour) << "gap";
}

INSTANTIATE_TEST_SUITE_P(Diameters, CircularProgressPaintTest, ::testing::Values(20, 36, 64),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // Gives test names such as Diameter36.
                             return "Diameter" + std::to_string(info.param);
                         });

TEST(CircularProgressTest, TurnsOnlyWhileShown)
{
    QWidget window;
    // Owned by the window through its parent, so only the window is on the stack.
    auto *spinner = new CircularProgress(24, &window);
    EXPECT_FALSE(spinner->isSpinning());

    window.show();
    // Showing the parent starts the spinner; qWaitFor then waits up to two seconds for the
    // rotation to move off its first value.
    EXPECT_TRUE(spinner->isSpinning());
    const qreal before = spinner->rotation();
    EXPECT_TRUE(QTest::qWaitFor([&] { return spinner->rotation() != before; }, 2000));

    // Hiding the parent stops the spinner.
    window.hide();
    EXPECT_FALSE(spinner->isSpinning());
}

} // namespace
