/*
 * Tests of the home screen's setup view: the header's progress line and the four step cards for
 * each stage of describing a school, when the generate button is enabled, which saved timetable
 * the header names, which signal each entry point sends, and the app-bar tooltips. Each
 * parameterized case is a plain struct with a name, used both to name the instance and in PrintTo,
 * plus the inputs and the expected results. Schools are built through the fixture's helpers before
 * the screen is looked at, except where a NavigationStack takes over the screen to show the
 * header's update on the way back.
 */
#include "home_screen_fixture.h"

#include "navigation_stack.h"

#include <QToolButton>

#include <functional>
#include "await_task.h"

namespace {

// How far the school is described before the screen is looked at.
struct StepsCase
{
    const char *name;
    bool named;
    int subjects;
    int teachers;
    int classes;
    // How many of the four steps the header should count as done.
    int completed;
    const char *title;
    // The expected subtitles of the four cards, in the order school, subjects, teachers, classes.
    const char *schoolSubtitle;
    const char *subjectsSubtitle;
    const char *teachersSubtitle;
    const char *classesSubtitle;
};

void PrintTo(const StepsCase &c, std::ostream *os)
{
    *os << c.name;
}

class HomeScreenStepsTest : public HomeScreenFixture,
                            public ::testing::WithParamInterface<StepsCase>
{
};

TEST_P(HomeScreenStepsTest, ProgressLineAndCardsFollowTheHolder)
{
    const StepsCase &c = GetParam();
    if (c.named)
        nameSchool(QStringLiteral("Hill School"));
    // Teachers and classes get the helpers' default arguments, so no teacher has a subject and no
    // class has a subject.
    for (int i = 0; i < c.subjects; ++i)
        addSubject(QStringLiteral("Subject %1").arg(i));
    for (int i = 0; i < c.teachers; ++i)
        addTeacher(QStringLiteral("Teacher %1").arg(i));
    for (int i = 0; i < c.classes; ++i)
        addClass(QStringLiteral("Class %1").arg(i));

    ASSERT_NE(header(), nullptr);
    EXPECT_EQ(header()->title(), QString::fromUtf8(c.title));
    EXPECT_EQ(header()->progressText(),
              QStringLiteral("Setup progress: %1 / 4 steps completed").arg(c.completed));
    // Progress is the count over four, e.g. 3 steps give 0.75.
    EXPECT_DOUBLE_EQ(header()->progress(), c.completed / 4.0);

    const std::pair<const char *, const char *> cards[] = {
        {"schoolInfoCard", c.schoolSubtitle},
        {"subjectsCard", c.subjectsSubtitle},
        {"teachersCard", c.teachersSubtitle},
        {"classesCard", c.classesSubtitle},
    };
    // Each card's done state is derived from the case's inputs rather than from completed, so the
    // count below cross-checks the cards against the header.
    const bool done[] = {c.named, c.subjects > 0, c.teachers > 0, c.classes > 0};
    int doneCards = 0;
    for (std::size_t i = 0; i < std::size(cards); ++i) {
        const auto *card = child<HomeStepCard>(QString::fromLatin1(cards[i].first));
        ASSERT_NE(card, nullptr) << cards[i].first;
        EXPECT_EQ(card->subtitle(), QString::fromUtf8(cards[i].second)) << cards[i].first;
        EXPECT_EQ(card->isDone(), done[i]) << cards[i].first;
        doneCards += card->isDone() ? 1 : 0;
    }
    // A card is done exactly when the header counts its step.
    EXPECT_EQ(doneCards, c.completed);
    // Classes without subjects never make the school ready.
    EXPECT_FALSE(generateButton()->isEnabled());
    // With no timetable generated, neither timetable section exists.
    EXPECT_EQ(child<QWidget>(QStringLiteral("generatedTimetablesSection")), nullptr);
    EXPECT_EQ(child<QWidget>(QStringLiteral("teacherTimetablesSection")), nullptr);
}

// Steps count independently: a subject alone counts 1 of 4 without a name, and the subtitles keep
// the plural even for one item, as in 1 subjects added.
INSTANTIATE_TEST_SUITE_P(
    Steps, HomeScreenStepsTest,
    ::testing::Values(
        StepsCase{"Nothing", false, 0, 0, 0, 0, "Welcome!", "Set school name, days & periods",
                  "Add subjects taught in the school", "Add teachers and their subjects",
                  "Add classes and assign teachers"},
        StepsCase{"SchoolNameOnly", true, 0, 0, 0, 1, "Hill School", "Hill School",
                  "Add subjects taught in the school", "Add teachers and their subjects",
                  "Add classes and assign teachers"},
        StepsCase{"SubjectWithoutASchoolName", false, 1, 0, 0, 1, "Welcome!",
                  "Set school name, days & periods", "1 subjects added",
                  "Add teachers and their subjects", "Add classes and assign teachers"},
        StepsCase{"NameAndSubjects", true, 2, 0, 0, 2, "Hill School", "Hill School",
                  "2 subjects added", "Add teachers and their subjects",
                  "Add classes and assign teachers"},
        StepsCase{"AllButClasses", true, 1, 1, 0, 3, "Hill School", "Hill School",
                  "1 subjects added", "1 teachers added", "Add classes and assign teachers"},
        StepsCase{"AllFour", true, 3, 2, 1, 4, "Hill School", "Hill School", "3 subjects added",
                  "2 teachers added", "1 classes added"}),
    [](const ::testing::TestParamInfo<StepsCase> &info) { return info.param.name; });

// withTeacher false makes 7A's assignment name an id no teacher has; everyClassAssigned false
// leaves 7B with no subjects.
struct ReadinessCase
{
    const char *name;
    QString schoolName;
    bool withTeacher;
    bool everyClassAssigned;
    bool enabled;
};

void PrintTo(const ReadinessCase &c, std::ostream *os)
{
    *os << c.name;
}

class HomeScreenReadinessTest : public HomeScreenFixture,
                                public ::testing::WithParamInterface<ReadinessCase>
{
};

TEST_P(HomeScreenReadinessTest, GenerateButtonIsEnabledExactlyWhenTheSchoolIsReady)
{
    const ReadinessCase &c = GetParam();
    nameSchool(c.schoolName);
    const QString maths = addSubject(QStringLiteral("Maths"));
    const QString ann =
        c.withTeacher ? addTeacher(QStringLiteral("Ann"), {maths}) : QStringLiteral("someone");
    addClass(QStringLiteral("7A"), {{maths, {{ann, 3}}}});
    // In the ready cases 7B has the subject with 0 periods, and that still counts as assigned.
    addClass(QStringLiteral("7B"),
             c.everyClassAssigned ? SubjectAssignments{{maths, {{ann, 0}}}} : SubjectAssignments{});

    EXPECT_EQ(generateButton()->isEnabled(), c.enabled);
    // The button's state mirrors the provider's own readiness check.
    EXPECT_EQ(generateButton()->isEnabled(), provider->canGenerateTimetable());
    EXPECT_EQ(generateButton()->text(), QStringLiteral("Generate Timetable"));

    // A press on a disabled button starts nothing.
    click(generateButton());
    // Right after the click the provider is generating exactly in the enabled cases.
    EXPECT_EQ(provider->isGenerating(), c.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Readiness, HomeScreenReadinessTest,
    ::testing::Values(
        ReadinessCase{"Ready", QStringLiteral("Hill School"), true, true, true},
        ReadinessCase{"BlankNameCountsAsAName", QStringLiteral("  "), true, true, true},
        ReadinessCase{"NoName", QString(), true, true, false},
        ReadinessCase{"NoTeacher", QStringLiteral("Hill School"), false, true, false},
        ReadinessCase{"AClassWithoutSubjects", QStringLiteral("Hill School"), true, false, false}),
    [](const ::testing::TestParamInfo<ReadinessCase> &info) { return info.param.name; });

using HomeScreenHeaderTest = HomeScreenFixture;

TEST_F(HomeScreenHeaderTest, ShowsTheActiveSavedTimetableOnlyWhileThereIsOne)
{
    // The raw pointer is kept before release hands the screen to the stack, which then owns it, so
    // the fixture no longer deletes it.
    HomeScreen *home = screen.get();
    NavigationStack stack(screen.release());
    stack.show();
    const auto slotName = [home] {
        return home->findChild<HomeHeader *>(QStringLiteral("homeHeader"))->slotName();
    };
    EXPECT_FALSE(provider->activeSlot());
    EXPECT_EQ(slotName(), QString());

    // Naming the school on a page above makes the first saved timetable, named after it, while
    // saving; the home screen shows it on the way back.
    stack.push(new QWidget);
    nameSchool(QStringLiteral("Hill School"));
    ASSERT_TRUE(provider->activeSlot());
    stack.pop();
    EXPECT_EQ(slotName(), QStringLiteral("Hill School"));

    // Creating a second saved timetable makes it the active one; its school has no name yet, so
    // the title falls back to Welcome!.
    awaitTask(provider->createSlot(QStringLiteral("Spring term")));
    EXPECT_EQ(home->findChild<HomeHeader *>(QStringLiteral("homeHeader"))->title(),
              QStringLiteral("Welcome!"));
    EXPECT_EQ(slotName(), QStringLiteral("Spring term"));
}

// Each entry point hands its destination to whoever placed the screen.
struct DestinationCase
{
    // Each case names the widget to click, a listen function that connects one HomeScreen signal
    // to a write into the requested string, and the string that write must produce.
    const char *name;
    const char *widget;
    std::function<void(HomeScreen *, QString *)> listen;
    const char *expected;
};

void PrintTo(const DestinationCase &c, std::ostream *os)
{
    *os << c.name;
}

class HomeScreenDestinationTest : public HomeScreenFixture,
                                  public ::testing::WithParamInterface<DestinationCase>
{
};

TEST_P(HomeScreenDestinationTest, EachEntryPointRequestsItsPage)
{
    // Stays empty when no connected signal fires, which makes the check fail.
    QString requested;
    GetParam().listen(screen.get(), &requested);
    click(child<QWidget>(QString::fromLatin1(GetParam().widget)));
    EXPECT_EQ(requested, QString::fromLatin1(GetParam().expected));
}

// Each entry point maps to its own signal: settings, school setup, subjects, teachers and classes.
INSTANTIATE_TEST_SUITE_P(
    Destinations, HomeScreenDestinationTest,
    ::testing::Values(
        DestinationCase{"Settings", "settingsAction",
                        [](HomeScreen *s, QString *r) {
                            QObject::connect(s, &HomeScreen::settingsRequested, s,
                                             [r] { *r = QStringLiteral("settings"); });
                        },
                        "settings"},
        DestinationCase{"SchoolInfo", "schoolInfoCard",
                        [](HomeScreen *s, QString *r) {
                            QObject::connect(s, &HomeScreen::schoolSetupRequested, s,
                                             [r] { *r = QStringLiteral("school"); });
                        },
                        "school"},
        DestinationCase{"Subjects", "subjectsCard",
                        [](HomeScreen *s, QString *r) {
                            QObject::connect(s, &HomeScreen::subjectsRequested, s,
                                             [r] { *r = QStringLiteral("subjects"); });
                        },
                        "subjects"},
        DestinationCase{"Teachers", "teachersCard",
                        [](HomeScreen *s, QString *r) {
                            QObject::connect(s, &HomeScreen::teachersRequested, s,
                                             [r] { *r = QStringLiteral("teachers"); });
                        },
                        "teachers"},
        DestinationCase{"Classes", "classesCard",
                        [](HomeScreen *s, QString *r) {
                            QObject::connect(s, &HomeScreen::classesRequested, s,
                                             [r] { *r = QStringLiteral("classes"); });
                        },
                        "classes"}),
    [](const ::testing::TestParamInfo<DestinationCase> &info) { return info.param.name; });

// Both app-bar actions are enabled and carry their tooltips even on a screen with no school data.
TEST_F(HomeScreenHeaderTest, AppBarActionsCarryTheirTooltips)
{
    const auto *settings = child<QToolButton>(QStringLiteral("settingsAction"));
    const auto *reset = child<QToolButton>(QStringLiteral("resetAction"));
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(settings->toolTip(), QStringLiteral("Settings"));
    EXPECT_EQ(reset->toolTip(), QStringLiteral("Reset all data"));
    EXPECT_TRUE(settings->isEnabled());
    EXPECT_TRUE(reset->isEnabled());
}

} // namespace
