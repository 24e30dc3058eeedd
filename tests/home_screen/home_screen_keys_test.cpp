/*
 * Parameterized tests check that End, Home, PageDown and PageUp scroll the home screen's vertical
 * scroll area to exact positions, whichever control holds the focus. The fixture helper builds a
 * school long enough to need several pages of scrolling and waits for its tiles to show. Each
 * FocusCase gives a name, used for the test's name and its printout, and a function that finds the
 * control to focus on the screen. The test sizes and activates the window, focuses that control,
 * sends keys to whatever widget then has the focus, and checks both the scroll value and that the
 * focus stayed put.
 */
#include "home_screen_fixture.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <functional>

namespace {

// The keys that scroll a long home screen, pressed wherever the focus is on it.
class HomeScreenKeysTest : public HomeScreenFixture
{
protected:
    // A generated school of many teachers and classes, so that the page is many windows long.
    void generateLongSchool()
    {
        nameSchool(QStringLiteral("Hill School"));
        const QString maths = addSubject(QStringLiteral("Maths"));
        QStringList teachers;
        // Forty teachers but only thirty classes: class i takes teacher i for 2 periods, so
        // teachers 30 to 39 teach no class, yet the wait below expects a tile for each of the
        // forty.
        for (int i = 0; i < 40; ++i)
            teachers << addTeacher(QStringLiteral("Teacher %1").arg(i), {maths});
        for (int i = 0; i < 30; ++i)
            addClass(QStringLiteral("Class %1").arg(i), {{maths, {{teachers.at(i), 2}}}});
        click(generateButton());
        // A snack bar must appear after the press; it is dismissed, and the tiles, which may show
        // later, are polled for up to waitLimitMs.
        ASSERT_NE(waitForSnackBar(), nullptr);
        SnackBar::current(screen.get())->dismiss();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return tiles(QStringLiteral("teacherTile")).size() == 40; }, waitLimitMs));
    }
};

// One focus position: name labels the test instance, and focused returns the control to focus, or
// nullptr when it is not found.
struct FocusCase
{
    const char *name;
    std::function<QWidget *(HomeScreen *)> focused;
};

// Lets googletest print a case by its name in failure messages.
void PrintTo(const FocusCase &c, std::ostream *os)
{
    *os << c.name;
}

class HomeScreenPageKeysTest : public HomeScreenKeysTest,
                               public ::testing::WithParamInterface<FocusCase>
{
};

TEST_P(HomeScreenPageKeysTest, PageKeysScrollThePageFromTheFocusedControl)
{
    generateLongSchool();
    screen->resize(900, 600);
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    QScrollBar *bar = child<QScrollArea>(QStringLiteral("homeScroll"))->verticalScrollBar();
    // With a page step of P, the keys below reach at most 2P; requiring a maximum above 3P keeps
    // 2P below the maximum, so no step is clamped and each expected value is exact.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 3 * bar->pageStep(); }, waitLimitMs));

    QWidget *control = GetParam().focused(screen.get());
    ASSERT_NE(control, nullptr);
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus());
    // Keys go to QApplication::focusWidget(), not to control, so they reach whichever widget
    // really holds the focus.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };

    // Order matters: Home brings the value back to 0 after End, so the steps run 0, P, 2P, then
    // back to P.
    press(Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    press(Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    press(Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bar->pageStep());
    press(Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), 2 * bar->pageStep());
    press(Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), bar->pageStep());
    // The keys scroll the page; the focus stays where it was.
    EXPECT_TRUE(control->hasFocus());
}

// The last lambda names each instance after its case, for example TeacherTile.
INSTANTIATE_TEST_SUITE_P(
    Controls, HomeScreenPageKeysTest,
    ::testing::Values(
        FocusCase{"GenerateButton",
                  [](HomeScreen *s) -> QWidget * {
                      return s->findChild<QWidget *>(QStringLiteral("generateButton"));
                  }},
        FocusCase{"SchoolCard",
                  [](HomeScreen *s) -> QWidget * {
                      return s->findChild<QWidget *>(QStringLiteral("schoolInfoCard"));
                  }},
        FocusCase{"TeacherTile",
                  [](HomeScreen *s) -> QWidget * {
                      // value(0) yields nullptr when there is no tile, which the ASSERT_NE in the
                      // test then reports.
                      return s->findChildren<HomeTimetableTile *>(QStringLiteral("teacherTile"))
                          .value(0);
                  }},
        FocusCase{"SettingsAction",
                  [](HomeScreen *s) -> QWidget * {
                      return s->findChild<QToolButton *>(QStringLiteral("settingsAction"));
                  }}),
    [](const ::testing::TestParamInfo<FocusCase> &info) { return info.param.name; });

} // namespace
