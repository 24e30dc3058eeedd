#include "snack_bar.h"
#include "theme.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class SnackBarTest : public ::testing::Test
{
protected:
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

class SnackBarKindTest : public SnackBarTest, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(SnackBarKindTest, ShowsTheTextOnTheKindsColourForFourSecondsByDefault)
{
    SnackBar *bar = SnackBar::showMessage(page, QStringLiteral("Saved."), GetParam().kind);

    EXPECT_EQ(SnackBar::current(page), bar);
    EXPECT_EQ(bar->parentWidget(), &window);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->text(), QStringLiteral("Saved."));
    EXPECT_EQ(bar->backgroundColor(), theme::color(GetParam().colour));
    EXPECT_EQ(bar->duration(), 4000ms);

    // The painted fill is the kind's colour.
    const QImage image = bar->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, 3), theme::color(GetParam().colour));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SnackBarKindTest,
    ::testing::Values(KindCase{"Neutral", SnackBar::Kind::Neutral, theme::snackBarNeutral},
                      KindCase{"Success", SnackBar::Kind::Success, theme::successGreen},
                      KindCase{"Error", SnackBar::Kind::Error, theme::errorRed}),
    [](const ::testing::TestParamInfo<KindCase> &info) { return info.param.name; });

TEST_F(SnackBarTest, SitsCentredAtTheBottomOfTheWindowAndFollowsItsSize)
{
    SnackBar *bar = SnackBar::showMessage(page, QStringLiteral("Switched to \"Term 2\""),
                                          theme::color(theme::savedTimetablesTeal));
    EXPECT_EQ(bar->backgroundColor(), theme::color(theme::savedTimetablesTeal));
    EXPECT_EQ(bar->geometry().bottom() + 1, 600 - theme::snackBarMargin);
    EXPECT_EQ(bar->x(), (800 - bar->width()) / 2);

    window.resize(500, 400);
    QTest::qWait(1);
    EXPECT_EQ(bar->geometry().bottom() + 1, 400 - theme::snackBarMargin);
    EXPECT_EQ(bar->width(), 500 - 2 * theme::snackBarMargin);
}

TEST_F(SnackBarTest, ANewMessageReplacesTheOneOnScreen)
{
    QPointer<SnackBar> first = SnackBar::showMessage(page, QStringLiteral("first"));
    SnackBar *second = SnackBar::showMessage(page, QStringLiteral("second"), SnackBar::Kind::Error);

    EXPECT_EQ(SnackBar::current(page), second);
    EXPECT_EQ(window.findChildren<SnackBar *>().size(), 1);
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 2000));
    EXPECT_TRUE(second->isVisible());
}

TEST_F(SnackBarTest, GoesAwayAfterItsDurationAndNotBefore)
{
    QPointer<SnackBar> bar =
        SnackBar::showMessage(page, QStringLiteral("short"), SnackBar::Kind::Success, 300ms);
    QTest::qWait(100);
    ASSERT_FALSE(bar.isNull());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(SnackBar::current(page), bar.data());

    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.isNull(); }, 3000));
    EXPECT_EQ(SnackBar::current(page), nullptr);
}

TEST_F(SnackBarTest, AReplacedMessageDoesNotCutTheNewOneShort)
{
    SnackBar::showMessage(page, QStringLiteral("old"), SnackBar::Kind::Neutral, 100ms);
    QPointer<SnackBar> fresh =
        SnackBar::showMessage(page, QStringLiteral("new"), SnackBar::Kind::Neutral, 1000ms);
    QTest::qWait(300);
    ASSERT_FALSE(fresh.isNull());
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(SnackBar::current(page), fresh.data());
}

TEST_F(SnackBarTest, StaysAboveAPageAddedWhileItShows)
{
    SnackBar *bar = SnackBar::showMessage(page, QStringLiteral("Saved."));
    auto *cover = new QWidget(&window);
    cover->setGeometry(0, 0, 800, 600);
    cover->show();
    QTest::qWait(1);

    const QPoint inside = bar->geometry().topLeft() + QPoint(4, 4);
    EXPECT_EQ(window.childAt(inside), bar);
}

} // namespace
