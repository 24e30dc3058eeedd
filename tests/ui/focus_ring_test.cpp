/*
 * Checks that keyboard focus visibly changes how a control is painted under the app's style sheet.
 * The fixture installs the style sheet and input rules before each test and clears the style sheet
 * afterwards. Each parameterised case builds one control on a page. focusMark grabs the widget's
 * area from its window once with the focus and once without, and treats the pixels that differ as
 * the mark. expectClearlyVisible turns that mark into pass or fail by contrast and size. The
 * filled-button tests reuse the fixture to measure the ring on every accent and on a tab bar
 * inside the app bar.
 */
#include "app_bar.h"
#include "input_rules.h"
#include "style.h"
#include "style_sheet.h"
#include "view_tab_bar.h"
#include "widget_checks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ControlCase
{
    // The suite's name generator uses this as the test name suffix, so it must be a valid test
    // name made only of letters and digits.
    const char *name;
    // Makes the control inside page and returns it.
    std::function<QWidget *(QWidget *page)> make;
};

// Lets gtest print a case by its name in failure messages rather than as raw bytes.
void PrintTo(const ControlCase &c, std::ostream *out)
{
    *out << c.name;
}

class FocusRingTest : public ::testing::TestWithParam<ControlCase>
{
protected:
    void SetUp() override
    {
        // The app's look: its style sheet, and the focus ring it paints on filled buttons.
        qApp->setStyleSheet(applicationStyleSheet());
        InputRules::install();
    }
    // Resets the application-wide style sheet so the next test does not inherit this one's look.
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

QPushButton *button(QWidget *page, Style::ButtonKind kind, bool onDark = false)
{
    // Parented to page, so it is destroyed with the page's window at the end of the test.
    auto *b = new QPushButton(QStringLiteral("Save"), page);
    Style::setButtonKind(b, kind, onDark);
    return b;
}

TEST_P(FocusRingTest, TheFocusedControlLooksFocused)
{
    QWidget window;
    window.resize(400, 200);
    auto *page = new QWidget(&window);
    Style::setPage(page);
    auto *column = new QVBoxLayout(page);
    // Some cases make more than the control itself: AppBarAction builds a whole bar and returns an
    // action inside it. The layout below therefore takes every direct child of the page rather
    // than only the returned widget.
    QWidget *control = GetParam().make(page);
    for (QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        column->addWidget(child);
    // Added after the loop so it is not laid out twice; it gives the page a second focusable
    // widget besides the control.
    auto *other = new QLineEdit(page);
    column->addWidget(other);
    page->resize(400, 200);
    window.show();
    window.activateWindow();
    // Focus changes and grabs only mean something once the window is really active; ASSERT ends
    // the case here if it never becomes so.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_TRUE(widgetChecks::showsFocus(control));
}

// The generator names each test after its case, e.g.
// Controls/FocusRingTest.TheFocusedControlLooksFocused/ComboBox.
INSTANTIATE_TEST_SUITE_P(
    Controls, FocusRingTest,
    ::testing::Values(
        ControlCase{"FilledButton",
                    [](QWidget *p) { return button(p, Style::ButtonKind::Filled); }},
        ControlCase{"TextButton", [](QWidget *p) { return button(p, Style::ButtonKind::Text); }},
        ControlCase{"OutlinedButton",
                    [](QWidget *p) { return button(p, Style::ButtonKind::Outlined); }},
        ControlCase{"TonalButton", [](QWidget *p) { return button(p, Style::ButtonKind::Tonal); }},
        ControlCase{"TextButtonOnNavy",
                    [](QWidget *p) {
                        // Runs after the test body's own setPage call on the same page, and the
                        // button is made with onDark set to match.
                        Style::setPage(p, Style::Page::Navy);
                        return button(p, Style::ButtonKind::Text, true);
                    }},
        ControlCase{"ToolButton",
                    [](QWidget *p) -> QWidget * {
                        auto *b = new QToolButton(p);
                        b->setText(QStringLiteral("x"));
                        return b;
                    }},
        ControlCase{"AppBarAction",
                    [](QWidget *p) -> QWidget * {
                        auto *bar = new AppBar(QStringLiteral("Brevanto"), p);
                        // The returned action widget is the control under test, while the bar
                        // itself is what the test body lays out.
                        return bar->addIconAction(QIcon(), QStringLiteral("Settings"));
                    }},
        ControlCase{"LineEdit", [](QWidget *p) -> QWidget * { return new QLineEdit(p); }},
        ControlCase{"ComboBox",
                    [](QWidget *p) -> QWidget * {
                        auto *c = new QComboBox(p);
                        c->addItems({QStringLiteral("Mon"), QStringLiteral("Tue")});
                        return c;
                    }},
        ControlCase{"SpinBox", [](QWidget *p) -> QWidget * { return new QSpinBox(p); }},
        ControlCase{"Slider",
                    [](QWidget *p) -> QWidget * { return new QSlider(Qt::Horizontal, p); }},
        ControlCase{
            "CheckBox",
            [](QWidget *p) -> QWidget * { return new QCheckBox(QStringLiteral("Maths"), p); }},
        ControlCase{
            "RadioButton",
            [](QWidget *p) -> QWidget * { return new QRadioButton(QStringLiteral("Maths"), p); }},
        ControlCase{"TabBar",
                    [](QWidget *p) -> QWidget * {
                        auto *t = new QTabBar(p);
                        t->addTab(QStringLiteral("Ann"));
                        t->addTab(QStringLiteral("Bob"));
                        return t;
                    }}),
    [](const ::testing::TestParamInfo<ControlCase> &info) { return info.param.name; });

// Relative luminance of an opaque colour. Each channel is scaled to 0..1 and linearised (a
// straight division at or below 0.04045, a power curve above), then weighted so that green counts
// most. White gives 1.0 and black 0.0.
double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Ratio of the lighter to the darker luminance, each offset by 0.05, so it runs from 1 (same
    // colour) to 21 (black on white: 1.05 / 0.05); the order of the arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What the keyboard focus adds to a widget as it is painted: the pixels it changes.
struct FocusMark
{
    // The mark's main colour: the colour most of its pixels take.
    QRgb colour = 0;
    // The colours around the mark (unchanged pixels next to it) that take at least a fifth
    // of its border.
    QList<QRgb> neighbours;
    // Pixels of the mark that stand out from what was there without the focus by 3:1 or more.
    qsizetype strongPixels = 0;
    // The perimeter of the box around the mark.
    int perimeter = 0;
};

FocusMark focusMark(QWidget *widget)
{
    // Taken from the window, so that what the parents paint behind the widget shows too.
    QWidget *window = widget->window();
    // The widget's own rectangle in window coordinates, so both grabs cover exactly the same
    // pixels and can be compared one by one.
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    widget->setFocus(Qt::TabFocusReason);
    // Lets the focus-in event be delivered before the grab, so the grab paints the focused state.
    QApplication::processEvents();
    const QImage focused = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    // The widget is left without focus once the measurement ends.
    widget->clearFocus();
    QApplication::processEvents();
    const QImage plain = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);

    FocusMark mark;
    QHash<QRgb, int> colours;
    QHash<QRgb, int> around;
    int borderPixels = 0;
    QRect box;
    // True only inside the image and where the two grabs differ. The neighbour loop below also
    // skips out-of-range points on its own, so the image edge is never taken for a bordering
    // colour.
    const auto changed = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < focused.width() && y < focused.height() &&
               focused.pixel(x, y) != plain.pixel(x, y);
    };
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            if (!changed(x, y))
                continue;
            const QRgb now = focused.pixel(x, y);
            ++colours[now];
            // The box grows to enclose every changed pixel; if none changed it stays empty and the
            // perimeter below is 0.
            box |= QRect(x, y, 1, 1);
            // Compares with the same pixel unfocused, not with its neighbours, so a pixel that
            // barely changed shade does not count as strong.
            if (contrast(now, plain.pixel(x, y)) >= 3.0)
                ++mark.strongPixels;
            const QPoint steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const QPoint step : steps) {
                const int nx = x + step.x();
                const int ny = y + step.y();
                // Only in-image, unchanged pixels count as neighbours. An unchanged pixel touching
                // the mark on two sides is counted twice, so borderPixels measures the length of
                // the mark's edge rather than distinct pixels.
                if (nx < 0 || ny < 0 || nx >= focused.width() || ny >= focused.height() ||
                    changed(nx, ny))
                    continue;
                ++around[focused.pixel(nx, ny)];
                ++borderPixels;
            }
        }
    }
    // Picks the most frequent changed colour. On a tie, the first one met in the hash's iteration
    // order wins; with no changed pixels the colour stays 0.
    int most = 0;
    for (auto it = colours.cbegin(); it != colours.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            mark.colour = it.key();
        }
    // Keeps each colour that takes at least a fifth of the border: with 200 border pixels a colour
    // needs 40 or more, so at most five colours can qualify.
    for (auto it = around.cbegin(); it != around.cend(); ++it)
        if (it.value() * 5 >= borderPixels)
            mark.neighbours << it.key();
    // For a 100×30 box this is 260.
    mark.perimeter = 2 * (box.width() + box.height());
    return mark;
}

// A focus mark that is seen at once: a line all round, twice as long as the box around it
// (so at least about two pixels wide, not dotted), whose colour stands out by 3:1 from
// everything it borders on.
void expectClearlyVisible(QWidget *widget)
{
    // The widget has no focus after this call, since focusMark clears it.
    const FocusMark mark = focusMark(widget);
    // ASSERT ends this helper at once if nothing changed, so the checks below never run on an
    // empty mark.
    ASSERT_GT(mark.perimeter, 0) << "no focus mark at all";
    // Integer arithmetic: a perimeter of 260 needs at least 390 strong pixels, three quarters of a
    // two-pixel-wide line of full length.
    EXPECT_GE(mark.strongPixels, 2 * mark.perimeter * 3 / 4);
    // This is empty when no unchanged colour reaches a fifth of the border, e.g. when the mark
    // touches many different colours.
    ASSERT_FALSE(mark.neighbours.isEmpty());
    for (QRgb neighbour : mark.neighbours)
        EXPECT_GE(contrast(mark.colour, neighbour), 3.0)
            << QColor(mark.colour).name().toStdString() << " next to "
            << QColor(neighbour).name().toStdString();
}

// Reuses only the parameterised fixture's SetUp and TearDown; its tests never call GetParam.
class FilledButtonRingTest : public FocusRingTest
{
};

TEST_F(FilledButtonRingTest, StandsOutOnEveryAccentAndFromThePage)
{
    const theme::Accent accents[] = {theme::Accent::Navy,     theme::Accent::SchoolSetup,
                                     theme::Accent::Subjects, theme::Accent::Teachers,
                                     theme::Accent::Classes,  theme::Accent::Teal,
                                     theme::Accent::Danger};
    QWidget page;
    Style::setPage(&page);
    auto *column = new QVBoxLayout(&page);
    QList<QPushButton *> buttons;
    // The buttons list is filled in the same order as accents, so index i pairs each button with
    // its accent in the loop below.
    for (theme::Accent accent : accents) {
        QPushButton *filled = button(&page, Style::ButtonKind::Filled);
        Style::setAccent(filled, accent);
        column->addWidget(filled);
        buttons << filled;
    }
    page.resize(300, 400);
    page.show();
    page.activateWindow();
    // Here the page itself is the top-level window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // Adds the accent's name to any failure reported inside this iteration.
        SCOPED_TRACE(theme::accentName(accents[i]).toStdString());
        expectClearlyVisible(buttons.at(i));
    }
}

TEST_F(FilledButtonRingTest, TheViewTabBarShowsItsFocusOnTheNavyBar)
{
    QWidget window;
    auto *bar = new AppBar(QStringLiteral("All Timetables"), &window);
    auto *tabs = new ViewTabBar(bar);
    tabs->setTabs({QStringLiteral("1A"), QStringLiteral("1B"), QStringLiteral("2A")}, 1);
    bar->setBottom(tabs);
    auto *column = new QVBoxLayout(&window);
    column->addWidget(bar);
    column->addStretch(1);
    window.resize(500, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Measures the whole tab bar, so the mark is judged against whatever the bar paints around the
    // tabs.
    expectClearlyVisible(tabs);
}

} // namespace
