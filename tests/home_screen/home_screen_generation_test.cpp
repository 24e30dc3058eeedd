/*
 * Tests how the home screen's generate button works over a real SchoolProvider from
 * HomeScreenFixture. describeSchool builds a school through the provider's operations. Each test
 * clicks the button and waits for a SnackBar message. The tests check the message's text, colour
 * and duration, the timetable sections and tiles, and the navigation signals. They also cover a
 * screen destroyed during the generation pause and two overlapping runs, which are seen through a
 * provider listener.
 */
#include "let_time_pass.h"
#include "home_screen_fixture.h"

#include "circular_progress.h"

#include <timetable_generator.h>

#include <QPointer>
#include <QPushButton>

#include "await_task.h"
#include <optional>

namespace {

// Ann teaches Maths five periods in 7A and two in 7B; Bob teaches nothing anywhere.
class HomeScreenGenerationTest : public HomeScreenFixture
{
protected:
    // Ids the provider assigned, taken from the last added record so later steps can refer to
    // them.
    QString maths, ann, bob, classA, classB;

    // days is the only input that changes; 0 makes the generator fail. Art goes into no class, and
    // Bob teaches no subject. Ann has 5 + 2 = 7 periods in all.
    void describeSchool(std::int64_t days = 5)
    {
        nameSchool(QStringLiteral("Hill School"), days, 8);
        maths = addSubject(QStringLiteral("Maths"));
        addSubject(QStringLiteral("Art"));
        ann = addTeacher(QStringLiteral("Ann"), {maths});
        bob = addTeacher(QStringLiteral("bob"));
        classA = addClass(QStringLiteral("7A"), {{maths, {{ann, 5}}}});
        classB = addClass(QStringLiteral("7B"), {{maths, {{ann, 2}}}});
        ASSERT_TRUE(generateButton()->isEnabled());
    }

    // Clicks and waits for the success message. On any other message the test stops here.
    void generate()
    {
        click(generateButton());
        SnackBar *bar = waitForSnackBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->text(), QStringLiteral("Timetable generated successfully!"));
    }
};

// During the fixture's 150 ms pause the button shows "Generating..." with its spinner and no
// sections exist yet. After the pause, the green 4000 ms message appears and both sections exist.
TEST_F(HomeScreenGenerationTest, ShowsGeneratingDuringThePauseThenTheSuccessMessage)
{
    describeSchool();
    click(generateButton());

    EXPECT_EQ(generateButton()->text(), QStringLiteral("Generating..."));
    EXPECT_TRUE(generateButton()->spinner()->isVisibleTo(generateButton()));
    // Generating does not disable the button.
    EXPECT_TRUE(generateButton()->isEnabled());
    EXPECT_EQ(child<QWidget>(QStringLiteral("generatedTimetablesSection")), nullptr);

    SnackBar *bar = waitForSnackBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QStringLiteral("Timetable generated successfully!"));
    EXPECT_EQ(bar->backgroundColor(), theme::color(theme::successGreen));
    EXPECT_EQ(bar->duration(), std::chrono::milliseconds(4000));
    EXPECT_EQ(generateButton()->text(), QStringLiteral("Generate Timetable"));
    EXPECT_FALSE(generateButton()->spinner()->isVisibleTo(generateButton()));
    EXPECT_NE(child<QWidget>(QStringLiteral("generatedTimetablesSection")), nullptr);
    EXPECT_NE(child<QWidget>(QStringLiteral("teacherTimetablesSection")), nullptr);
}

TEST_F(HomeScreenGenerationTest, GeneratorErrorShowsTheRedMessageAndLeavesNoSections)
{
    // No days in the week while classes have periods to place.
    describeSchool(0);
    // The expected text comes from calling the generator on the same data, with the screen's
    // "Error: " prefix, so the wording is not written out twice.
    std::optional<QString> expected;
    try {
        TimetableGenerator::generate(provider->classes(), provider->school(), provider->subjects(),
                                     provider->teachers());
    } catch (const TimetableGenerationError &e) {
        expected = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    // Makes sure the generator really failed on this data before the screen is tested.
    ASSERT_TRUE(expected);

    click(generateButton());
    EXPECT_EQ(generateButton()->text(), QStringLiteral("Generating..."));
    SnackBar *bar = waitForSnackBar();

    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), *expected);
    // The user's names, not the ids the records are kept under.
    EXPECT_TRUE(bar->text().contains(QStringLiteral("subject \"Maths\" in class \"7A\"")))
        << bar->text().toStdString();
    EXPECT_EQ(bar->backgroundColor(), theme::color(theme::errorRed));
    EXPECT_EQ(generateButton()->text(), QStringLiteral("Generate Timetable"));
    // A failed run stores no timetables, so neither section appears.
    EXPECT_TRUE(provider->timetables().isEmpty());
    EXPECT_EQ(child<QWidget>(QStringLiteral("generatedTimetablesSection")), nullptr);
    EXPECT_EQ(child<QWidget>(QStringLiteral("teacherTimetablesSection")), nullptr);
}

// Green only when every period found a cell; otherwise orange with the exact figures.
struct PlacementCase
{
    const char *name;
    std::int64_t days;
    std::int64_t periodsPerDay;
    std::int64_t annIn7A;
    std::int64_t annIn7B;
    const char *message;
    // The colour passed to theme::color; the test compares it with the message's background.
    QRgb colour;
};

class HomeScreenPlacementTest : public HomeScreenFixture,
                                public ::testing::WithParamInterface<PlacementCase>
{
};

// Two classes share Ann as their only teacher, so any shortage in her cells leaves periods
// unplaced. Both class tiles still appear after a partial run.
TEST_P(HomeScreenPlacementTest, TheMessageSaysWhetherEveryPeriodWasPlaced)
{
    const PlacementCase &c = GetParam();
    nameSchool(QStringLiteral("Hill School"), c.days, c.periodsPerDay);
    const QString maths = addSubject(QStringLiteral("Maths"));
    const QString ann = addTeacher(QStringLiteral("Ann"), {maths});
    addClass(QStringLiteral("7A"), {{maths, {{ann, c.annIn7A}}}});
    addClass(QStringLiteral("7B"), {{maths, {{ann, c.annIn7B}}}});

    click(generateButton());
    SnackBar *bar = waitForSnackBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QString::fromUtf8(c.message));
    EXPECT_EQ(bar->backgroundColor(), theme::color(c.colour));
    EXPECT_EQ(bar->duration(), std::chrono::milliseconds(4000));
    // The periods that were placed are shown all the same.
    EXPECT_EQ(tiles(QStringLiteral("classTile")).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Weeks, HomeScreenPlacementTest,
    ::testing::Values(
        PlacementCase{"Complete", 5, 8, 5, 2, "Timetable generated successfully!",
                      theme::successGreen},
        // One day of 18 periods: Ann fills all of 7A's with 18 of its 20, which leaves her no
        // cell for 7B's 10.
        PlacementCase{"OneDayWeek", 1, 18, 20, 10,
                      "Timetable generated: 12 of 30 periods could not be placed.",
                      theme::partialOrange},
        // Ann has eight cells: five go to 7A, three are left for 7B.
        PlacementCase{"TeacherBusyElsewhere", 1, 8, 5, 5,
                      "Timetable generated: 2 of 10 periods could not be placed.",
                      theme::partialOrange}),
    [](const ::testing::TestParamInfo<PlacementCase> &info) {
        // Uses each case's name as the test name, which must be a valid identifier.
        return std::string(info.param.name);
    });

TEST_F(HomeScreenGenerationTest, ListsClassAndTeacherTimetablesWithTheirTexts)
{
    describeSchool();
    generate();

    // Class tiles show days × periods from the school. Ann's subtitle counts 7 periods (5 in 7A
    // plus 2 in 7B) and lists both classes, while Bob has none.
    EXPECT_EQ(tileTexts(QStringLiteral("classTile")),
              (QStringList{QStringLiteral("7A | 5 days \u00d7 8 periods"),
                           QStringLiteral("7B | 5 days \u00d7 8 periods")}));
    EXPECT_EQ(tileTexts(QStringLiteral("teacherTile")),
              (QStringList{QStringLiteral("Ann | 7 periods \u00b7 7A, 7B"),
                           QStringLiteral("bob | No periods assigned")}));
    const QList<HomeTimetableTile *> teachers = tiles(QStringLiteral("teacherTile"));
    ASSERT_EQ(teachers.size(), 2);
    // The circle takes the uppercased first letter, so "bob" gives "B".
    EXPECT_EQ(teachers[0]->circleText(), QStringLiteral("A"));
    EXPECT_EQ(teachers[1]->circleText(), QStringLiteral("B"));
}

TEST_F(HomeScreenGenerationTest, SectionsFollowLaterEdits)
{
    describeSchool();
    generate();

    // Deleting a class keeps the others' timetables; its cells leave the teacher's count.
    awaitTask(provider->deleteClass(classB));
    EXPECT_EQ(tileTexts(QStringLiteral("classTile")),
              QStringList{QStringLiteral("7A | 5 days \u00d7 8 periods")});
    EXPECT_EQ(tileTexts(QStringLiteral("teacherTile")).first(),
              QStringLiteral("Ann | 5 periods \u00b7 7A"));

    // Any other edit empties the timetables, and both sections go.
    addSubject(QStringLiteral("Music"));
    EXPECT_EQ(child<QWidget>(QStringLiteral("generatedTimetablesSection")), nullptr);
    EXPECT_EQ(child<QWidget>(QStringLiteral("teacherTimetablesSection")), nullptr);
    EXPECT_TRUE(tiles(QStringLiteral("classTile")).isEmpty());
    EXPECT_TRUE(tiles(QStringLiteral("teacherTile")).isEmpty());
}

TEST_F(HomeScreenGenerationTest, TilesAndSectionButtonsRequestTheirPages)
{
    describeSchool();
    generate();

    std::optional<SchoolClass> openedClass;
    std::optional<ClassTimetable> openedTimetable;
    QObject::connect(screen.get(), &HomeScreen::classTimetableRequested, screen.get(),
                     [&](const SchoolClass &c, const ClassTimetable &t) {
                         openedClass = c;
                         openedTimetable = t;
                     });
    QList<std::optional<QString>> teacherRequests;
    QObject::connect(screen.get(), &HomeScreen::teacherTimetablesRequested, screen.get(),
                     [&](const std::optional<QString> &id) { teacherRequests << id; });
    int allRequests = 0;
    int fullRequests = 0;
    QObject::connect(screen.get(), &HomeScreen::allTimetablesRequested, screen.get(),
                     [&] { ++allRequests; });
    QObject::connect(screen.get(), &HomeScreen::fullTimetableRequested, screen.get(),
                     [&] { ++fullRequests; });

    // Index 1 is 7B, the second class tile. The timetable it sends must match the provider's for
    // that class.
    click(tiles(QStringLiteral("classTile")).at(1));
    ASSERT_TRUE(openedClass);
    EXPECT_EQ(openedClass->id, classB);
    EXPECT_EQ(openedTimetable, provider->getTimetableForClass(classB));

    click(tiles(QStringLiteral("teacherTile")).at(1));
    click(child<QPushButton>(QStringLiteral("viewAllTeachersButton")));
    // A teacher tile sends its teacher's id (Bob's at index 1), while the view-all button sends
    // nullopt.
    EXPECT_EQ(teacherRequests, (QList<std::optional<QString>>{bob, std::nullopt}));

    click(child<QPushButton>(QStringLiteral("viewAllClassesButton")));
    click(child<QPushButton>(QStringLiteral("fullViewButton")));
    EXPECT_EQ(allRequests, 1);
    EXPECT_EQ(fullRequests, 1);
}

TEST_F(HomeScreenGenerationTest, NoMessageWhenTheScreenIsGoneBeforeTheGenerationEnds)
{
    describeSchool();
    QWidget window;
    // Reparented so that the window outlives the screen and a late message would have to appear in
    // it.
    screen->setParent(&window);
    window.show();
    click(generateButton());
    ASSERT_TRUE(provider->isGenerating());

    // Destroys the screen while the generation is still in its pause.
    screen.reset();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !provider->isGenerating(); }, waitLimitMs));
    // No message may follow for the screen that is gone: only a pause can show that.
    letTimePass(std::chrono::milliseconds(50));

    EXPECT_EQ(SnackBar::current(&window), nullptr);
    // The provider still finishes the run and keeps both timetables; only the message is left out.
    EXPECT_EQ(provider->timetables().size(), 2);
}

TEST_F(HomeScreenGenerationTest, TwoQuickPressesGiveTwoRunsAndTwoMessagesOneAfterTheOther)
{
    describeSchool();
    QList<bool> generatingSeen;
    // Records isGenerating on each provider notification, so the start and end of every run can be
    // seen.
    const auto listener =
        provider->addListener([&] { generatingSeen << provider->isGenerating(); });

    click(generateButton());
    click(generateButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return generatingSeen.size() == 4; }, waitLimitMs));
    // The first run's end clears the mark although the second still runs.
    EXPECT_EQ(generatingSeen, (QList<bool>{true, true, false, false}));

    // Both messages are in the window, the second waiting for the first instead of replacing
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->findChildren<SnackBar *>().size() == 2; },
                                waitLimitMs));
    // A QPointer, so that if dismiss deletes the bar the pointer reads as null rather than
    // dangling.
    QPointer<SnackBar> first = SnackBar::current(screen.get());
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    // Dismissing the first bar makes the waiting second one current.
    first->dismiss();
    SnackBar *second = SnackBar::current(screen.get());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    for (SnackBar *bar : {first.data(), second})
        EXPECT_EQ(bar->text(), QStringLiteral("Timetable generated successfully!"));
    EXPECT_EQ(tiles(QStringLiteral("classTile")).size(), 2);
    // The listener captures locals of this test, so it has to be removed before they go.
    provider->removeListener(listener);
}

} // namespace
