/*
 * Tests the School Setup page against a provider. Each test may first store a school, then opens
 * the page, drives its fields and sliders as a user would, and checks both what the page shows and
 * what the provider and the stored slots hold. SchoolSetupScreenTest keeps the open page in screen
 * and finds its widgets by object name, so openScreen has to run before any of its other helpers.
 * The parameterised opening test checks how stored day names are fitted to the stored day count.
 * The other tests cover focus, refusing a blank name, saving, values beyond the sliders, and
 * leaving without saving.
 */
#include "let_time_pass.h"
#include "setup_screen_fixture.h"

#include "school_setup_screen.h"
#include "slider_row.h"
#include "text_field.h"

#include <QPushButton>
#include <QSlider>

namespace {

class SchoolSetupScreenTest : public SetupScreenFixture
{
protected:
    // Set only by openScreen. Every helper below dereferences it, so each test calls openScreen
    // before using them.
    SchoolSetupScreen *screen = nullptr;

    // closed() later reports the page gone once the stack's current page is root again.
    void openScreen() { screen = open(new SchoolSetupScreen(provider)); }

    QLineEdit *edit(const QString &name) const { return find<QLineEdit>(screen, name); }
    TextField *schoolNameField() const
    {
        return find<TextField>(screen, QStringLiteral("schoolNameFieldBox"));
    }
    // A SliderRow pairs a slider with a value text. That text can show a stored value the slider
    // cannot reach, as ValuesOutsideTheSlidersAreKeptUntilMoved checks.
    SliderRow *days() const { return find<SliderRow>(screen, QStringLiteral("daysSlider")); }
    SliderRow *periods() const
    {
        return find<SliderRow>(screen, QStringLiteral("periodsSlider"));
    }
    // Collects the day name fields in order by probing dayNameField1, dayNameField2 and so on
    // until a name is not found. The list length is therefore the number of day fields on the
    // page, and a gap in the numbering would cut the list short.
    QStringList dayFieldTexts() const
    {
        QStringList texts;
        for (int day = 1;; ++day) {
            QLineEdit *field = edit(QStringLiteral("dayNameField%1").arg(day));
            if (!field)
                break;
            texts << field->text();
        }
        return texts;
    }
    void save() { click(find<QPushButton>(screen, QStringLiteral("saveButton"))); }
    // True once the stack is back at the fixture's root page. These tests use it to see that a
    // save or a discard closed the page.
    bool closed() const { return stack->currentPage() == root; }
};

// One opening scenario: the day count and day names stored before the page opens, and the names
// the page must show for them.
struct OpeningCase
{
    const char *name;
    std::int64_t days;
    QStringList stored;
    QStringList shown;
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const OpeningCase &c, std::ostream *os)
{
    *os << c.name;
}

class SchoolSetupOpeningTest : public SchoolSetupScreenTest,
                               public ::testing::WithParamInterface<OpeningCase>
{
};

// The day fields, the page's dayNames() and the days slider's text must all agree on the fitted
// list.
TEST_P(SchoolSetupOpeningTest, FitsTheStoredDayNamesToTheDayCount)
{
    const OpeningCase &c = GetParam();
    awaitTask(provider->updateSchool(School{.name = QStringLiteral("Hill School"),
                                            .numberOfDays = c.days,
                                            .dayNames = c.stored}));
    openScreen();
    EXPECT_EQ(dayFieldTexts(), c.shown);
    EXPECT_EQ(screen->dayNames(), c.shown);
    EXPECT_EQ(days()->valueText(), QString::number(c.days));
    EXPECT_EQ(edit(QStringLiteral("schoolNameField"))->text(), QStringLiteral("Hill School"));
}

// With no stored names the page falls back to weekday names. A longer list is cut to the day
// count. A shorter one is filled by position, so the fourth of five days becomes Thursday. Past
// six days the names go on as Day 7 and Day 8.
INSTANTIATE_TEST_SUITE_P(
    DayNames, SchoolSetupOpeningTest,
    ::testing::Values(
        OpeningCase{"NoNamesFiveDays", 5, {}, {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"}},
        OpeningCase{"NoNamesSixDays",
                    6,
                    {},
                    {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}},
        OpeningCase{"LongerListIsCut", 2, {"Mon", "Tue", "Wed", "Thu"}, {"Mon", "Tue"}},
        OpeningCase{"ShorterListIsCompletedByPosition",
                    5,
                    {"Lun", "Mar", "Mer"},
                    {"Lun", "Mar", "Mer", "Thursday", "Friday"}},
        OpeningCase{"StoredWeekBeyondSixDays",
                    8,
                    {},
                    {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Day 7",
                     "Day 8"}}),
    [](const ::testing::TestParamInfo<OpeningCase> &info) { return info.param.name; });

TEST_F(SchoolSetupScreenTest, OpensWithTheSchoolNameFocused)
{
    openScreen();
    // The focus arrives after the page is shown, so the check polls with waitUntil instead of
    // reading hasFocus once.
    EXPECT_TRUE(waitUntil([this] { return edit(QStringLiteral("schoolNameField"))->hasFocus(); }));
}

TEST_F(SchoolSetupScreenTest, ARemovedDayComesBackWithItsDefaultName)
{
    awaitTask(provider->updateSchool(School{.name = QStringLiteral("Hill School"),
                                            .numberOfDays = 6,
                                            .dayNames = School::defaultDayNames()}));
    openScreen();
    retype(edit(QStringLiteral("dayNameField6")), QStringLiteral("Market Day"));
    retype(edit(QStringLiteral("dayNameField1")), QStringLiteral("Lundi"));
    EXPECT_EQ(screen->dayNames().at(5), QStringLiteral("Market Day"));

    // Dropping from 6 to 5 days removes the sixth field. Raising the count back to 6 brings the
    // field back as Saturday, not the typed Market Day, while the edited first day keeps Lundi.
    days()->slider()->setValue(5);
    EXPECT_EQ(days()->valueText(), QStringLiteral("5"));
    EXPECT_EQ(dayFieldTexts().size(), 5);
    days()->slider()->setValue(6);
    EXPECT_EQ(dayFieldTexts(),
              (QStringList{"Lundi", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}));
}

TEST_F(SchoolSetupScreenTest, ABlankNameIsRefusedWithTheMessageAndStoresNothing)
{
    openScreen();
    // A name of only spaces counts as blank.
    retype(edit(QStringLiteral("schoolNameField")), QStringLiteral("   "));
    save();
    // A blank name is refused and stores nothing, not even later: only a pause can show that.
    letTimePass(std::chrono::milliseconds(50));
    // The refusal shows both the error text and its label widget, keeps the page open, and leaves
    // the provider's school and the stored slots unchanged.
    EXPECT_EQ(schoolNameField()->errorText(), QStringLiteral("Enter school name"));
    EXPECT_TRUE(find<QWidget>(screen, QStringLiteral("schoolNameFieldError"))->isVisible());
    EXPECT_FALSE(closed());
    EXPECT_TRUE(provider->school().name.isEmpty());
    EXPECT_TRUE(storedSlots().isEmpty());

    // The message stays while typing and goes with the next attempt that passes.
    retype(edit(QStringLiteral("schoolNameField")), QStringLiteral("  Hill School "));
    EXPECT_EQ(schoolNameField()->errorText(), QStringLiteral("Enter school name"));
    // This save trims the name, so "  Hill School " is stored as "Hill School".
    save();
    EXPECT_TRUE(waitUntil([this] { return closed(); }));
    EXPECT_EQ(provider->school().name, QStringLiteral("Hill School"));
}

TEST_F(SchoolSetupScreenTest, SavesWhatWasTypedAndClosesItself)
{
    openScreen();
    retype(edit(QStringLiteral("schoolNameField")), QStringLiteral(" Hill School "));
    retype(edit(QStringLiteral("timetableNameField")), QStringLiteral(" Grades 1-5 "));
    days()->slider()->setFocus();
    // The single Right key press on the focused days slider is what makes the expected day count
    // six.
    QTest::keyClick(days()->slider(), Qt::Key_Right);
    periods()->slider()->setValue(6);
    retype(edit(QStringLiteral("dayNameField2")), QStringLiteral(""));
    retype(edit(QStringLiteral("dayNameField3")), QStringLiteral(" Mid "));
    // Return in a field is the form's save.
    edit(QStringLiteral("dayNameField3"))->setFocus();
    QTest::keyClick(edit(QStringLiteral("dayNameField3")), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return closed(); }));

    // School and timetable names are trimmed, but day names are stored exactly as typed, including
    // the emptied second day and " Mid " with its spaces.
    const School expected{
        .name = QStringLiteral("Hill School"),
        .timetableName = QStringLiteral("Grades 1-5"),
        .numberOfDays = 6,
        .periodsPerDay = 6,
        .dayNames = {"Monday", "", " Mid ", "Thursday", "Friday", "Saturday"},
    };
    // The provider and the single stored slot must hold the same school, and the slot is named
    // after the school.
    EXPECT_EQ(provider->school(), expected);
    const QList<TimetableSlot> stored = storedSlots();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].school, expected);
    EXPECT_EQ(stored[0].name, QStringLiteral("Hill School"));
}

TEST_F(SchoolSetupScreenTest, EmptyTimetableNameIsStoredEmpty)
{
    awaitTask(provider->updateSchool(School{.name = QStringLiteral("Hill School"),
                                            .timetableName = QStringLiteral("Old")}));
    openScreen();
    retype(edit(QStringLiteral("timetableNameField")), QString());
    // The empty name replaces "Old" instead of keeping it. This test saves through the saveAction
    // button instead of saveButton.
    click(find<QPushButton>(screen, QStringLiteral("saveAction")));
    ASSERT_TRUE(waitUntil([this] { return closed(); }));
    EXPECT_EQ(provider->school().timetableName, QString());
}

// A save with no edits still clears generated timetables. The test first builds a one-class school
// and generates a timetable so there is something to clear.
TEST_F(SchoolSetupScreenTest, SavingWithoutChangesStillEmptiesTheTimetables)
{
    awaitTask(provider->updateSchool(School{.name = QStringLiteral("Hill School")}));
    const QString maths = addSubject(QStringLiteral("Maths"));
    const QString ann = addTeacher(QStringLiteral("Ann"), {maths});
    addClass(QStringLiteral("7A"), {{maths, {{ann, 4}}}});
    awaitTask(provider->generateTimetable());
    ASSERT_FALSE(provider->timetables().isEmpty());

    openScreen();
    save();
    ASSERT_TRUE(waitUntil([this] { return closed(); }));
    EXPECT_TRUE(provider->timetables().isEmpty());
    EXPECT_EQ(provider->school().name, QStringLiteral("Hill School"));
}

TEST_F(SchoolSetupScreenTest, ValuesOutsideTheSlidersAreKeptUntilMoved)
{
    School stored{.name = QStringLiteral("Hill School"), .numberOfDays = 8, .periodsPerDay = 14};
    stored.dayNames = {};
    awaitTask(provider->updateSchool(stored));
    openScreen();
    EXPECT_EQ(periods()->valueText(), QStringLiteral("14"));
    // The periods slider reads 12 while its text shows the stored 14.
    EXPECT_EQ(periods()->slider()->value(), 12);
    // Saving without moving either slider keeps 8 days and 14 periods, and stores eight day names
    // even though none were stored before.
    save();
    ASSERT_TRUE(waitUntil([this] { return closed(); }));
    EXPECT_EQ(provider->school().numberOfDays, 8);
    EXPECT_EQ(provider->school().periodsPerDay, 14);
    EXPECT_EQ(provider->school().dayNames.size(), 8);
}

TEST_F(SchoolSetupScreenTest, BackNavigationDiscardsTheForm)
{
    awaitTask(provider->updateSchool(School{.name = QStringLiteral("Hill School")}));
    openScreen();
    retype(edit(QStringLiteral("schoolNameField")), QStringLiteral("Other School"));
    periods()->slider()->setValue(3);
    // Escape asks to leave and discard() answers the question. Neither the new name nor the 3
    // periods reach the provider.
    QTest::keyClick(edit(QStringLiteral("schoolNameField")), Qt::Key_Escape);
    discard();
    ASSERT_TRUE(waitUntil([this] { return closed(); }));
    EXPECT_EQ(provider->school().name, QStringLiteral("Hill School"));
    // 8 is the periods value of the School stored above, which set only its name.
    EXPECT_EQ(provider->school().periodsPerDay, 8);
}

} // namespace
