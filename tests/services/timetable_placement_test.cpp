/*
 * Checks that TimetablePlacement::of, given the classes, the known subjects and the timetables
 * TimetableGenerator built for them, reports how many periods were asked for and how many were
 * placed, with unplaced() as the difference. Each PlacementCase runs the generator on its own
 * school and classes. A separate test drops one generated timetable to show that only classes with
 * a timetable are counted.
 */
#include "generator_fixtures.h"

#include "timetable_generator.h"
#include "timetable_placement.h"

#include <gtest/gtest.h>

namespace {

using namespace fixtures;

// One parameter set: requested and placed are the expected totals, and name is handed to caseName
// to label the instance.
struct PlacementCase
{
    std::string name;
    School school;
    QList<SchoolClass> classes;
    std::int64_t requested;
    std::int64_t placed;
};

class TimetablePlacementTest : public testing::TestWithParam<PlacementCase>
{
};

// Counted over what the generator really made of the classes.
TEST_P(TimetablePlacementTest, CountsThePeriodsAskedForAndThoseTheWeeksHold)
{
    const PlacementCase &c = GetParam();
    const QList<Subject> known = subjects({QStringLiteral("maths"), QStringLiteral("art")});
    const QList<Teacher> staff = teachers({QStringLiteral("ann"), QStringLiteral("bob")});
    const QList<ClassTimetable> timetables =
        TimetableGenerator::generate(c.classes, c.school, known, staff);

    const TimetablePlacement placement = TimetablePlacement::of(c.classes, known, timetables);
    EXPECT_EQ(placement.requested, c.requested);
    EXPECT_EQ(placement.placed, c.placed);
    // unplaced() must equal requested minus placed in every case, which gives 0 for NoClasses and
    // 12 for the single 18-period day.
    EXPECT_EQ(placement.unplaced(), c.requested - c.placed);
}

const QString maths = QStringLiteral("maths");
const QString art = QStringLiteral("art");
const QString ann = QStringLiteral("ann");
const QString bob = QStringLiteral("bob");

// Totals traced per case: 5 + 3 = 8 periods fit a 5 × 8 week; 30 maths periods in one 18-period
// day leave 12 unplaced; 5 + 5 for Ann against her 8 cells gives 10 asked and 8 placed.
INSTANTIATE_TEST_SUITE_P(
    Schools, TimetablePlacementTest,
    testing::Values(
        PlacementCase{"EverythingFits", week(5, 8),
                      {schoolClass(QStringLiteral("7A"), {{maths, {{ann, 5}}}, {art, {{bob, 3}}}})},
                      8, 8},
        PlacementCase{"OneDayHoldsEighteenOfThirty", week(1, 18),
                      {schoolClass(QStringLiteral("7A"), {{maths, {{ann, 30}}}})}, 30, 18},
        // Ann has eight cells in the day: five go to 7A, three are left for 7B.
        PlacementCase{"ATeacherBusyInAnotherClass", week(1, 8),
                      {schoolClass(QStringLiteral("7A"), {{maths, {{ann, 5}}}}),
                       schoolClass(QStringLiteral("7B"), {{maths, {{ann, 5}}}})},
                      10, 8},
        // Slots of 0 periods and of a subject that no longer exists ask for nothing.
        PlacementCase{"OnlyWhatTheGeneratorTakes", week(5, 8),
                      {schoolClass(QStringLiteral("7A"), {{maths, {{ann, 0}, {bob, 2}}},
                                                          {QStringLiteral("gone"), {{ann, 4}}}})},
                      2, 2},
        PlacementCase{"NoClasses", week(5, 8), {}, 0, 0}),
    caseName<PlacementCase>);

TEST(TimetablePlacement, AClassWithoutAGeneratedWeekCountsForNothing)
{
    const QList<SchoolClass> classes = {schoolClass(QStringLiteral("7A"), {{maths, {{ann, 3}}}}),
                                        schoolClass(QStringLiteral("7B"), {{maths, {{bob, 4}}}})};
    const QList<Subject> known = subjects({maths});
    QList<ClassTimetable> timetables = TimetableGenerator::generate(
        classes, week(5, 8), known, teachers({ann, bob}));
    // Drops the final timetable; the expected 3 shows it is 7B's, so 7B's 4 periods are neither
    // requested nor placed.
    timetables.removeLast();

    const TimetablePlacement placement = TimetablePlacement::of(classes, known, timetables);
    EXPECT_EQ(placement.requested, 3);
    EXPECT_EQ(placement.placed, 3);
}

} // namespace
