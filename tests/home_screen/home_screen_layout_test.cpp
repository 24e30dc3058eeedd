/*
 * Layout tests of the home screen after a school is generated: every stop on the tab chain must
 * show its focus, nothing may be cut off at widths from 400 down to 240 pixels, and long names
 * must show cut with a tooltip and never widen the page. The checks rest on the widgetChecks
 * helpers, which return lists of widgets or names, empty when all is well. The width and long-name
 * tests place the screen inside a local window that forces its size, then detach it again before
 * that window is destroyed.
 */
#include "long_name.h"
#include "home_screen_fixture.h"

#include "widget_checks.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace {

class HomeScreenLayoutTest : public HomeScreenFixture
{
protected:
    // A school whose timetables are generated, so that both timetable sections show.
    void generateSchool()
    {
        nameSchool(QStringLiteral("Hill School"));
        const QString maths = addSubject(QStringLiteral("Maths"));
        const QString ann = addTeacher(QStringLiteral("Ann Long-Surname"), {maths});
        // Two classes of 4 and 3 periods share the one teacher, so both the class and the teacher
        // timetable sections have tiles.
        addClass(QStringLiteral("7A"), {{maths, {{ann, 4}}}});
        addClass(QStringLiteral("7B"), {{maths, {{ann, 3}}}});
        click(generateButton());
        ASSERT_NE(waitForSnackBar(), nullptr);
        SnackBar::current(screen.get())->dismiss();
        // New sections show on the next turn of the event loop.
        ASSERT_TRUE(QTest::qWaitFor([this] {
            auto *section = child<QWidget>(QStringLiteral("teacherTimetablesSection"));
            return section && section->isVisible();
        }));
    }
};

TEST_F(HomeScreenLayoutTest, EveryTabStopShowsThatItHasTheFocus)
{
    generateSchool();
    // The test relies on the helper's list of widgets that tabbing reaches; each must pass
    // showsFocus, and describe names the one that fails.
    const QList<QWidget *> stops = widgetChecks::visitedByTab(screen.get());
    // The two app-bar actions, four cards, the button, three section buttons and four tiles.
    ASSERT_GE(stops.size(), 13);
    for (QWidget *stop : stops)
        EXPECT_TRUE(widgetChecks::showsFocus(stop)) << widgetChecks::describe(stop);
}

} // namespace

namespace {

// Reuses the layout fixture's generateSchool; the parameter is the screen width in pixels.
class HomeScreenWidthTest : public HomeScreenLayoutTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(HomeScreenWidthTest, NothingIsCutOffAtThisWidth)
{
    generateSchool();
    // As in the app's window, which sets its content's size without asking it.
    QWidget window;
    window.resize(GetParam(), 900);
    screen->setParent(&window);
    // setGeometry forces the width rather than leaving it to the screen's size hints, and the
    // ASSERT confirms the width took, e.g. exactly 240 for the 240px case.
    screen->setGeometry(0, 0, GetParam(), 900);
    window.show();
    ASSERT_EQ(screen->width(), GetParam());

    auto *scroll = child<QScrollArea>(QStringLiteral("homeScroll"));
    ASSERT_NE(scroll, nullptr);
    // The layout settles over a few turns of the event loop.
    static_cast<void>(QTest::qWaitFor([&] { return widgetChecks::cutOff(scroll, screen.get()).isEmpty(); }, 5000));
    EXPECT_EQ(widgetChecks::cutOff(scroll, screen.get()).join(QStringLiteral(", ")).toStdString(),
              "");
    // The two classes and the one teacher give three tiles when all of them are there, so more
    // than two means the tiles were not lost at this width.
    EXPECT_GT(scroll->widget()->findChildren<HomeTimetableTile *>().size(), 2);
    for (const char *action : {"settingsAction", "resetAction"}) {
        const auto *button = child<QToolButton>(QString::fromLatin1(action));
        // Maps each action's right edge into screen coordinates; at a width of 320 it must end at
        // x of 320 or less.
        EXPECT_LE(button->mapTo(screen.get(), QPoint(button->width(), 0)).x(), screen->width())
            << action;
    }
    // Detaches the screen before the local window goes out of scope, since a Qt parent deletes its
    // children and the fixture still owns the screen.
    screen->setParent(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Widths, HomeScreenWidthTest, ::testing::Values(400, 360, 320, 240),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // Instances are named after their width, e.g. 360px.
                             return std::to_string(info.param) + "px";
                         });

} // namespace

namespace {

TEST_F(HomeScreenLayoutTest, LongNamesAreCutAndNeverWidenThePage)
{
    const QString school = longName(QStringLiteral("School"));
    const QString teacher = longName(QStringLiteral("Teacher"));
    const QString schoolClass = longName(QStringLiteral("Class"));
    nameSchool(school);
    const QString maths = addSubject(longName(QStringLiteral("Subject")));
    const QString ann = addTeacher(teacher, {maths});
    addClass(schoolClass, {{maths, {{ann, 4}}}});
    click(generateButton());
    ASSERT_NE(waitForSnackBar(), nullptr);
    SnackBar::current(screen.get())->dismiss();
    ASSERT_TRUE(QTest::qWaitFor([this] {
        auto *section = child<QWidget>(QStringLiteral("teacherTimetablesSection"));
        return section && section->isVisible();
    }));

    // As in the app's window of 800 by 600.
    QWidget window;
    // Places the screen as content of an 800 by 600 window, as the width test does by hand.
    widgetChecks::showAsWindowContent(window, screen.get(), QSize(800, 600));

    EXPECT_EQ(widgetChecks::pastRightEdge(screen.get(), screen.get(), screen->rect())
                  .join(QStringLiteral(", "))
                  .toStdString(),
              "");
    auto *scroll = child<QScrollArea>(QStringLiteral("homeScroll"));
    // A horizontal maximum of 0 means the content is no wider than the scroll area's viewport.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);

    // Each long name shows cut, with the whole of it in the tooltip.
    QStringList names = {school, teacher, schoolClass};
    // Any visible label whose text ends in an ellipsis (U+2026) strikes its tooltip from the list;
    // a name left over was either not cut or cut without its whole text as tooltip.
    for (QLabel *label : screen->findChildren<QLabel *>()) {
        if (!label->isVisible() || !label->text().endsWith(QChar(0x2026)))
            continue;
        names.removeAll(label->toolTip());
    }
    EXPECT_TRUE(names.isEmpty()) << names.size() << " names not shown cut with a tooltip";
    // The header's title still returns the whole school name, not cut text.
    EXPECT_EQ(header()->title(), school);
    screen->setParent(nullptr);
}

} // namespace
