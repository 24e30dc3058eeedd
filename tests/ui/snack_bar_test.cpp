/*
 * Covers SnackBar messages shown on a page inside a window: their colour for each kind or for an
 * explicit colour, their placement at the bottom centre as the window resizes, a queue of messages
 * per page, the duration before each goes away, staying above later widgets and an action button.
 * SnackBar::showMessage returns the bar, and SnackBar::current(page) reports which one is on
 * screen, or null when none is. Waits go through QTest::qWaitFor and QPointer, because bars move,
 * change and are deleted on later turns of the event loop. ShowClock filters Show events to time
 * when a queued bar really appears.
 */
#include "snack_bar.h"
#include "theme.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

#include <optional>

using namespace std::chrono_literals;

namespace {

// Notes the clock's time when a widget is first shown.
class ShowClock : public QObject
{
public:
    // Keeps a reference to the timer, so the timer must outlive this object; the filter is
    // installed on the widget being timed.
    ShowClock(QWidget *widget, const QElapsedTimer &clock) : m_clock(clock)
    {
        widget->installEventFilter(this);
    }

    std::optional<qint64> shownAt;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Records only the first Show, so later shows do not move the time.
        if (event->type() == QEvent::Show && !shownAt)
            shownAt = m_clock.elapsed();
        // Returning false lets the Show event go on to the widget as usual.
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

class SnackBarTest : public ::testing::Test
{
protected:
    // The page covers the whole window, and the window is shown so bars on it can become visible.
    void SetUp() override
    {
        window.resize(800, 600);
        page = new QWidget(&window);
        page->setGeometry(0, 0, 800, 600);
        window.show();
    }

    QWidget window;
    QWidget *page = nullptr;
};

struct KindCase
{
    const char *name;
    SnackBar::Kind kind;
    QRgb colour;
};

void PrintTo(const KindCase &c, std::ostream *out)
{
    *out << c.name;
}

class SnackBarKindTest : public SnackBarTest, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(SnackBarKindTest, ShowsTheTextOnTheKindsColourForFourSecondsByDefault)
{
    // Called without a duration, so the test checks the default of 4000 ms.
    SnackBar *bar = SnackBar::showMessage(page, QStringLiteral("Saved."), GetParam().kind);

    EXPECT_EQ(SnackBar::current(page), bar);
    // The bar is parented to the window the page sits in, not to the page.
    EXPECT_EQ(bar->parentWidget(), &window);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->text(), QStringLiteral("Saved."));
    EXPECT_EQ(bar->backgroundColor(), theme::color(GetParam().colour));
    EXPECT_EQ(bar->duration(), 4000ms);

    // The painted fill is the kind's colour.
    const QImage image = bar->grab().toImage();
    // A pixel at the horizontal middle, three rows down, on the painted fill rather than on the
    // text.
    EXPECT_EQ(image.pixelColor(image.width() / 2, 3), theme::color(GetParam().colour));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SnackBarKindTest,
    ::testing::Values(KindCase{"Neutral", SnackBar::Kind::Neutral, theme::snackBarNeutral},
                      KindCase{"Success", SnackBar::Kind::Success, theme::successGreen},
                      KindCase{"Error", SnackBar::Kind::Error, theme::errorRed}),
    [](const ::testing::TestParamInfo<KindCase> &info) { return info.param.name; });

// QRect::bottom is one less than top plus height, so bottom() + 1 is the bar's lower edge, which
// must sit the snack-bar margin above the window's bottom.
TEST_F(SnackBarTest, SitsCentredAtTheBottomOfTheWindowAndFollowsItsSize)
{
    SnackBar *bar = SnackBar::showMessage(page, QStringLiteral("Switched to \"Term 2\""),
                                          theme::color(theme::savedTimetablesTeal));
    EXPECT_EQ(bar->backgroundColor(), theme::color(theme::savedTimetablesTeal));
    EXPECT_EQ(bar->geometry().bottom() + 1, 600 - theme::snackBarMargin);
    EXPECT_EQ(bar->x(), (800 - bar->width()) / 2);

    // The bar follows the resize on a later turn of the event loop, hence the wait; afterwards it
    // spans the new width less a margin on each side.
    window.resize(500, 400);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return bar->geometry().bottom() + 1 == 400 - theme::snackBarMargin; }, 5000));
    EXPECT_EQ(bar->geometry().bottom() + 1, 400 - theme::snackBarMargin);
    EXPECT_EQ(bar->width(), 500 - 2 * theme::snackBarMargin);
}

TEST_F(SnackBarTest, ASecondMessageWaitsUntilTheFirstHasShownForItsWholeTime)
{
    QElapsedTimer clock;
    clock.start();
    QPointer<SnackBar> first =
        SnackBar::showMessage(page, QStringLiteral("first"), SnackBar::Kind::Neutral, 400ms);
    // Shown while the first is still up, so this one is queued and stays hidden.
    QPointer<SnackBar> second =
        SnackBar::showMessage(page, QStringLiteral("second"), SnackBar::Kind::Error, 400ms);
    // When the second really appears, not when the polling below notices it: on a loaded
    // machine that can be much later.
    ShowClock secondShown(second, clock);

    EXPECT_EQ(SnackBar::current(page), first.data());
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());

    ASSERT_TRUE(QTest::qWaitFor([&] { return SnackBar::current(page) == second.data(); }, 3000));
    ASSERT_TRUE(secondShown.shownAt.has_value());
    constexpr qint64 wholeTime = 400;
    // The first bar started at about time zero and keeps the screen for its full 400 ms, so the
    // second cannot appear earlier.
    EXPECT_GE(*secondShown.shownAt, wholeTime);
    // By now the first may have been deleted or only hidden; either passes.
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->text(), QStringLiteral("second"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 3000));
    // The second bar must also stay up for its own whole 400 ms before it is deleted.
    EXPECT_GE(clock.elapsed() - *secondShown.shownAt, wholeTime);
    EXPECT_EQ(SnackBar::current(page), nullptr);
}

TEST_F(SnackBarTest, QueuedMessagesShowInTheOrderTheyCameAndDismissingMovesOn)
{
    QStringList shown;
    QList<QPointer<SnackBar>> bars;
    // Each message lasts ten seconds, far longer than the test runs, so only dismiss moves the
    // queue on.
    for (const char *text : {"one", "two", "three"})
        bars << SnackBar::showMessage(page, QString::fromLatin1(text), SnackBar::Kind::Neutral,
                                      10000ms);
    // Taken out of the queue before its turn, a message never shows.
    bars[1]->dismiss();
    // The loop does not wait between steps, so each dismiss must make the next message current
    // straight away.
    for (int i = 0; i < 2; ++i) {
        SnackBar *now = SnackBar::current(page);
        ASSERT_NE(now, nullptr);
        EXPECT_TRUE(now->isVisible());
        shown << now->text();
        now->dismiss();
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("one"), QStringLiteral("three")}));
    EXPECT_EQ(SnackBar::current(page), nullptr);
}

TEST_F(SnackBarTest, GoesAwayAfterItsDurationAndNotBefore)
{
    QElapsedTimer shownFor;
    shownFor.start();
    QPointer<SnackBar> bar =
        SnackBar::showMessage(page, QStringLiteral("short"), SnackBar::Kind::Success, 300ms);
    ASSERT_FALSE(bar.isNull());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(SnackBar::current(page), bar.data());

    // The bar is deleted once its 300 ms have passed; the elapsed check below shows it did not go
    // earlier.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.isNull(); }, 5000));
    EXPECT_GE(shownFor.elapsed(), 300);
    EXPECT_EQ(SnackBar::current(page), nullptr);
}

TEST_F(SnackBarTest, StaysAboveAPageAddedWhileItShows)
{
    SnackBar *bar = SnackBar::showMessage(page, QStringLiteral("Saved."));
    // A sibling added after the bar and covering the whole window, as a new page would.
    auto *cover = new QWidget(&window);
    cover->setGeometry(0, 0, 800, 600);
    cover->show();

    const QPoint inside = bar->geometry().topLeft() + QPoint(4, 4);
    // Checks which widget is hit at a point inside the bar; the bar may be raised above the cover
    // only on a later turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.childAt(inside) == bar; }, 5000));
    EXPECT_EQ(window.childAt(inside), bar);
}

} // namespace

TEST_F(SnackBarTest, AnActionSitsBesideTheWholeTextAndTakesTheMessageAway)
{
    int acted = 0;
    // A long message with no break points, so the label has to wrap around its long tokens beside
    // the button.
    SnackBar *bar = SnackBar::showMessage(
        page, QStringLiteral("Saved ann_Riverside_Secondary_School_Grade_7A.xlsx to "
                             "/home/ann/.cache/brevanto/exports, the folder of exported files"));
    bar->setAction(QStringLiteral("Open folder"), [&acted] { ++acted; });
    auto *button = bar->findChild<QPushButton *>(QStringLiteral("snackBarAction"));
    ASSERT_NE(button, nullptr);
    // The button is found by its object name and becomes visible only after layout, hence the
    // timed wait.
    QTRY_VERIFY_WITH_TIMEOUT(button->isVisible(), 5000);

    auto *label = bar->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    // The text wraps beside the button and the bar is tall enough for all of its lines.
    EXPECT_LE(label->geometry().right(), button->geometry().left());
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_TRUE(bar->rect().contains(label->geometry()));
    EXPECT_TRUE(bar->rect().contains(button->geometry()));
    EXPECT_GE(button->width(), button->sizeHint().width());

    // The click makes the bar go, so a QPointer is used to see its later deletion.
    QPointer<SnackBar> guard = bar;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(acted, 1);
    // The click takes the message away at once, even though the bar object is deleted later.
    EXPECT_EQ(SnackBar::current(page), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 5000);
}
