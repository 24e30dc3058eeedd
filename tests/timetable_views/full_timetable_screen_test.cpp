/*
 * Tests for the full timetable screen. Each test loads a sample school into the holder, or passes
 * a saved timetable slot, then opens the screen at 1000×700 and checks the grid. The grid is built
 * as one header row, then for each period a band row followed by one row per class. The tests
 * check the band colours and the day columns, how unlisted subjects and teachers appear, and the
 * rows handed to the print recorder. They also check the placeholder shown when no timetable
 * matches a class.
 */
#include "school_samples.h"
#include "views_fixture.h"

#include <app_bar.h>
#include <full_timetable_screen.h>
#include <theme.h>

#include <QLabel>

using namespace samples;

namespace {

class FullTimetableScreenTest : public ViewsFixture
{
protected:
    std::unique_ptr<FullTimetableScreen> screen;

    // The screen is destroyed before the base fixture tears down, so it goes before anything the
    // base fixture releases.
    void TearDown() override
    {
        screen.reset();
        ViewsFixture::TearDown();
    }

    // Builds a fresh screen each time, so a loop of cases can call this again. Showing it makes
    // `isVisible` checks and layout meaningful.
    void open(std::optional<TimetableSlot> saved = std::nullopt)
    {
        screen = std::make_unique<FullTimetableScreen>(provider, std::move(saved), printing());
        screen->resize(1000, 700);
        screen->show();
    }

    TimetableGrid *grid() const { return screen->findChild<TimetableGrid *>(); }
    QLabel *placeholder() const
    {
        return screen->findChild<QLabel *>(QStringLiteral("placeholder"));
    }
    QString title() const { return screen->findChild<AppBar *>()->title(); }
    // The label column of every row: "Class", then per period its band and the classes.
    QStringList labels() const
    {
        QStringList texts;
        for (const TimetableGridRow &row : grid()->rows())
            texts << row.cells.first().text;
        return texts;
    }
    // Prints by clicking the widget named "printAction", the same way a user would.
    void print() const { click(screen->findChild<QWidget *>(QStringLiteral("printAction"))); }
    QStringList printedClasses() const
    {
        QStringList names;
        // Reads only the most recent full print. Each row is written as "class name=timetable
        // classId" so a class paired with the wrong timetable shows up.
        for (const ClassTimetablePair &pair : record->fullPrints.last().rows)
            names << pair.schoolClass.name + QStringLiteral("=") + pair.timetable.classId;
        return names;
    }
};

TEST_F(FullTimetableScreenTest, ShowsABandPerPeriodAndARowPerClassUnderIt)
{
    TimetableSlot school = classes(2);
    school.school.periodsPerDay = 8;
    load(school);
    open();

    EXPECT_EQ(title(), QStringLiteral("Full Timetable"));
    // One header row, eight band rows and two classes × eight periods: 1 + 8 + 16 = 25 rows.
    ASSERT_EQ(grid()->rows().size(), 1 + 8 + 16);
    EXPECT_EQ(labels().mid(0, 7), (QStringList{"Class", "Period 1", "Class 1", "Class 2",
                                               "Period 2", "Class 1", "Class 2"}));
    EXPECT_EQ(grid()->rows().at(1).kind, TimetableGridRow::Kind::Band);
    // The columns follow the two day names, Mon and Tue, even though each class's week has only
    // one day.
    EXPECT_EQ(rowTexts(grid(), 0), (QStringList{"Class", "Mon", "Tue"}));
    // Class 1 on Monday: Maths in period 1, free in period 2; its week has no Tuesday.
    EXPECT_EQ(rowTexts(grid(), 2), (QStringList{"Class 1", "Maths / Ada", ""}));
    // Row 5 is Class 1 under the "Period 2" band at row 4. The first class's second period is a
    // free entry.
    EXPECT_EQ(grid()->rows().at(5).cells.at(1).kind, TimetableGridCell::Kind::Free);
    const TimetableGridCell noTuesday = grid()->rows().at(2).cells.at(2);
    EXPECT_EQ(noTuesday.kind, TimetableGridCell::Kind::Blank);
    // A day the class's week doesn't reach gets a Blank cell filled white, not a Free cell.
    EXPECT_EQ(noTuesday.fill, QColor(Qt::white));
    // Maths has colorIndex 0, so its cell is palette entry 0 at 0.1 opacity.
    EXPECT_EQ(grid()->rows().at(2).cells.at(1).fill, theme::withOpacity(Subject::palette[0], 0.1));
}

TEST_F(FullTimetableScreenTest, BandColoursRepeatAfterEightPeriods)
{
    TimetableSlot school = classes(1);
    school.school.periodsPerDay = 9;
    load(school);
    open();

    QList<QColor> bands;
    for (const TimetableGridRow &row : grid()->rows())
        if (row.kind == TimetableGridRow::Kind::Band)
            bands << row.fill;
    ASSERT_EQ(bands.size(), 9);
    EXPECT_EQ(bands.at(0), QColor(0x28, 0x35, 0x93));
    EXPECT_EQ(bands.at(7), QColor(0x02, 0x77, 0xBD));
    // With nine periods the ninth band takes the first band's colour again, so the band colours
    // cycle every eight periods.
    EXPECT_EQ(bands.at(8), bands.at(0));
}

TEST_F(FullTimetableScreenTest, DayColumnsFollowTheDayNames)
{
    struct Case
    {
        const char *name;
        QStringList dayNames;
        int columns;
    };
    // There is one column per day name plus the label column: five names give 6 columns, and no
    // names leave only the label column. The length of the class's week plays no part.
    const Case cases[] = {{"five names for one-day weeks", {"Mo", "Tu", "We", "Th", "Fr"}, 6},
                          {"no names", {}, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TimetableSlot school = classes(2);
        school.school.dayNames = c.dayNames;
        load(school);
        open();
        EXPECT_EQ(grid()->columnCount(), c.columns);
        EXPECT_EQ(labels().mid(1, 3), (QStringList{"Period 1", "Class 1", "Class 2"}));
        if (c.columns == 6) {
            // Past Monday, the four named days the one-day week doesn't reach show empty text.
            EXPECT_EQ(rowTexts(grid(), 2).mid(2), (QStringList{"", "", "", ""}));
        }
    }
}

TEST_F(FullTimetableScreenTest, UnlistedSubjectsAndTeachersStillShow)
{
    load(slot());
    open();
    // 7A, period 2: English with Bo, the unlisted subject with Bo; period 3: free, English
    // with an unlisted teacher, and no third entry on day 3 (which has no name anyway).
    EXPECT_EQ(rowTexts(grid(), 4), (QStringList{"7A", "English / Bo", "? / Bo"}));
    // The unlisted subject's cell gets this grey at 0.1 opacity instead of a palette colour.
    EXPECT_EQ(grid()->rows().at(4).cells.at(2).fill, theme::withOpacity(0xFF9E9E9E, 0.1));
    EXPECT_EQ(rowTexts(grid(), 6), (QStringList{"7A", "", "English"}));
}

TEST_F(FullTimetableScreenTest, PrintsTheWorkingCopyInClassOrder)
{
    TimetableSlot school = classes(3);
    // The timetable list runs Class 3, 2, 1, while the class list keeps Class 1, 2, 3.
    std::swap(school.timetables[0], school.timetables[2]);
    load(school);
    open();

    print();
    ASSERT_EQ(record->fullPrints.size(), 1);
    // The working copy prints in class-list order and pairs each class with its own timetable,
    // whatever order the timetables are in.
    EXPECT_EQ(printedClasses(), (QStringList{"Class 1=c-1", "Class 2=c-2", "Class 3=c-3"}));
    EXPECT_EQ(record->fullPrints.last().school, provider->school());
    EXPECT_EQ(record->fullPrints.last().subjects, provider->subjects());
    EXPECT_EQ(record->fullPrints.last().teachers, provider->teachers());
}

TEST_F(FullTimetableScreenTest, ASavedTimetableShowsAndPrintsItsOwnDataInItsTimetableOrder)
{
    load(slot());
    TimetableSlot saved = classes(3);
    saved.name = QStringLiteral("Spring term");
    saved.school.name = QStringLiteral("Old School");
    saved.subjects[0].name = QStringLiteral("Algebra");
    std::swap(saved.timetables[0], saved.timetables[2]);
    // This timetable's classId matches no class, so it has no class to pair with.
    saved.timetables.append(ClassTimetable{.classId = QStringLiteral("c-none"), .entries = {{}}});
    open(saved);

    EXPECT_EQ(title(), QStringLiteral("Spring term"));
    // A saved slot's rows follow its own timetable order, unlike the working copy.
    EXPECT_EQ(labels().mid(1, 4), (QStringList{"Period 1", "Class 3", "Class 2", "Class 1"}));
    EXPECT_EQ(rowTexts(grid(), 2).at(1), QStringLiteral("Algebra / Ada"));

    // The holder's own data changing does not change what a saved timetable shows.
    awaitTask(provider->updateSubject(maths, QStringLiteral("Numbers"), 3, 0));
    EXPECT_EQ(rowTexts(grid(), 2).at(1), QStringLiteral("Algebra / Ada"));

    print();
    ASSERT_EQ(record->fullPrints.size(), 1);
    // The print uses the saved order and the saved school, subjects and teachers, not the
    // holder's.
    EXPECT_EQ(printedClasses(), (QStringList{"Class 3=c-3", "Class 2=c-2", "Class 1=c-1"}));
    EXPECT_EQ(record->fullPrints.last().school, saved.school);
    EXPECT_EQ(record->fullPrints.last().subjects, saved.subjects);
    EXPECT_EQ(record->fullPrints.last().teachers, saved.teachers);
}

TEST_F(FullTimetableScreenTest, WithoutRowsShowsTheMessageAndStillPrints)
{
    struct Case
    {
        const char *name;
        bool saved;
        QString title;
    };
    const Case cases[] = {{"working copy without timetables", false, "Full Timetable"},
                          {"saved timetable matching no class", true, "Autumn"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TimetableSlot school = slot();
        school.name = QStringLiteral("Autumn");
        if (c.saved)
            school.timetables[0].classId = QStringLiteral("c-none");
        else
            school.timetables.clear();
        // The holder always gets the sample school first. In the working-copy case it is then
        // replaced by a copy without timetables; in the saved case the holder keeps 7A's week, so
        // the message comes from the saved slot alone.
        load(slot());
        if (!c.saved)
            load(school);
        open(c.saved ? std::optional<TimetableSlot>(school) : std::nullopt);

        EXPECT_EQ(title(), c.title);
        EXPECT_TRUE(placeholder()->isVisible());
        EXPECT_EQ(placeholder()->text(), QStringLiteral("No timetables generated yet."));
        print();
        // Printing still goes to the service, with an empty row list.
        EXPECT_TRUE(record->fullPrints.last().rows.isEmpty());
    }
}

} // namespace
