/*
 * Replaces the toolkit's separate tooltip windows with a label drawn inside the hovered widget's
 * own window, placed near the widget and wrapped to fit. Each test installs WindowToolTips on the
 * application, shows a narrow 300 by 200 window with two buttons and sends the help event that a
 * resting pointer would cause. WindowToolTips::current(&window) returns the label on show for that
 * window, or null when none is. The suites check placement and wrapping, the four ways a tip goes
 * away, and that a second tip replaces the first.
 */
#include "style_sheet.h"
#include "window_tool_tips.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <functional>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A narrow window with a button in its bottom right corner whose tooltip is far longer than
// the window is wide.
class WindowToolTipsTest : public ::testing::Test
{
public:
    // The application style sheet and the tooltip handler are installed on the application itself,
    // so TearDown clears the style sheet for later tests.
    void SetUp() override
    {
        qApp->setStyleSheet(applicationStyleSheet());
        WindowToolTips::install(qApp);
        window.resize(300, 200);
        button = new QPushButton(QStringLiteral("Full View"), &window);
        // Flush with the window's right and bottom edges, so there is no room for a tip below the
        // button.
        button->setGeometry(220, 160, 80, 40);
        // Repeated six times so the tip is far wider than the 300 pixel window and has to wrap.
        button->setToolTip(QStringLiteral("24 periods \u00b7 ") +
                           QStringLiteral("7A, 7B, 7C, 8A, 8B, 8C, 9A, 9B, 9C, ").repeated(6));
        other = new QPushButton(QStringLiteral("Other"), &window);
        other->setGeometry(10, 10, 80, 40);
        window.show();
        // Waiting for activation makes the clicks and key presses in later tests reach the window.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void TearDown() override { qApp->setStyleSheet(QString()); }

    // What the toolkit sends once the pointer has rested on the widget.
    void hover(QWidget *widget)
    {
        const QPoint at = widget->rect().center();
        QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
        // Sent synchronously, so the tip is in place as soon as hover returns.
        QApplication::sendEvent(widget, &event);
    }

    QWidget window;
    QPushButton *button = nullptr;
    QPushButton *other = nullptr;
};

TEST_F(WindowToolTipsTest, ALongTipWrapsInsideItsWindowNearItsWidget)
{
    hover(button);
    QLabel *tip = WindowToolTips::current(&window);
    ASSERT_NE(tip, nullptr);
    // The tip is a child widget inside the window, not a window of its own, and the toolkit's own
    // tooltip is not shown.
    EXPECT_FALSE(tip->isWindow());
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_EQ(tip->text(), button->toolTip());
    // On failure prints the tip's position and size.
    EXPECT_TRUE(window.rect().contains(tip->geometry()))
        << tip->x() << "," << tip->y() << " " << tip->width() << "x" << tip->height();
    // No room under the button, so the tip stands above it, clear of it.
    EXPECT_LE(tip->geometry().bottom(), button->geometry().top());
    // It shows all of its text: its height is what its width needs.
    EXPECT_GE(tip->height(), tip->heightForWidth(tip->width()));
}

struct HideCase
{
    const char *name;
    // Takes the fixture, so each case can act on its buttons.
    std::function<void(WindowToolTipsTest &)> act;
};

void PrintTo(const HideCase &c, std::ostream *out)
{
    *out << c.name;
}

class WindowToolTipsHideTest : public WindowToolTipsTest,
                               public ::testing::WithParamInterface<HideCase>
{
};

TEST_P(WindowToolTipsHideTest, TheTipGoes)
{
    // A tip must be showing first, so each case proves that its own action removed it.
    hover(button);
    ASSERT_NE(WindowToolTips::current(&window), nullptr);
    GetParam().act(*this);
    EXPECT_EQ(WindowToolTips::current(&window), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowToolTipsHideTest,
    ::testing::Values(
        HideCase{"PointerLeaves",
                 [](WindowToolTipsTest &t) {
                     // Leave is sent to the hovered button itself, as when the pointer moves off
                     // it.
                     QEvent leave(QEvent::Leave);
                     QApplication::sendEvent(t.button, &leave);
                 }},
        HideCase{"Click",
                 [](WindowToolTipsTest &t) { QTest::mouseClick(t.other, Qt::LeftButton); }},
        HideCase{"Key", [](WindowToolTipsTest &t) { QTest::keyClick(t.other, Qt::Key_A); }},
        HideCase{"WidgetHidden", [](WindowToolTipsTest &t) { t.button->hide(); }}),
    [](const ::testing::TestParamInfo<HideCase> &info) { return info.param.name; });

TEST_F(WindowToolTipsTest, AnotherWidgetsTipReplacesTheFirstAndAWidgetWithoutOneShowsNone)
{
    other->setToolTip(QStringLiteral("Settings"));
    hover(button);
    hover(other);
    QLabel *tip = WindowToolTips::current(&window);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), QStringLiteral("Settings"));
    // findChildren also counts hidden labels, so one label means the first tip was removed or
    // reused rather than merely hidden.
    EXPECT_EQ(window.findChildren<QLabel *>().size(), 1);
    // Under its widget, where there is room.
    EXPECT_GE(tip->y(), other->geometry().bottom());

    // With its tooltip cleared, the click removes the showing tip and a new hover must show none.
    other->setToolTip(QString());
    QTest::mouseClick(other, Qt::LeftButton);
    hover(other);
    EXPECT_EQ(WindowToolTips::current(&window), nullptr);
}

} // namespace
