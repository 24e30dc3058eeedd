#include "home_screen_fixture.h"

#include "focus_stops.h"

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
    const QList<QWidget *> stops = focusStops::visitedByTab(screen.get());
    // The two app-bar actions, four cards, the button, three section buttons and four tiles.
    ASSERT_GE(stops.size(), 13);
    for (QWidget *stop : stops)
        EXPECT_TRUE(focusStops::showsFocus(stop)) << focusStops::describe(stop);
}

} // namespace
