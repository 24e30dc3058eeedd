/*
 * Tests where TimetableGenerator places each class's shares. They cover how one share spreads over
 * the days, which share gets a cell that several want, when a teacher counts as busy across
 * classes, which shares are skipped, the fallback without a day cap, how cells are keyed, and
 * whether the randomness is varied and even. Placement is random, so many tests repeat a run. A
 * broken rule shows only in some arrangements, and every run must meet the expectations.
 */
#include "generator_fixtures.h"
#include "timetable_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>

using namespace fixtures;

namespace {

// One class, one teacher, one subject: how a single share spreads over a week.
struct ShareCase
{
    const char *name;
    std::int64_t days;
    std::int64_t periodsPerDay;
    std::int64_t periods;
    // Filled cells expected in the whole week.
    int expectedPlaced;
    // Bounds on the smallest and largest per-day count of t1 across the days.
    int minPerDay;
    int maxPerDay;
};

void PrintTo(const ShareCase &c, std::ostream *out)
{
    *out << c.name;
}

using SingleShare = testing::TestWithParam<ShareCase>;

TEST_P(SingleShare, SpreadsWithinTheEvenShareOfADay)
{
    const ShareCase &c = GetParam();
    const QList<SchoolClass> classes{
        schoolClass("1A",
                    {{"math", {SubjectTeacherSlot{.teacherId = "t1", .periods = c.periods}}}}),
    };
    // Repeated because the placement is random: a wrong cap shows only in some arrangements.
    for (int run = 0; run < 30; ++run) {
        const auto result = TimetableGenerator::generate(classes, week(c.days, c.periodsPerDay),
                                                         subjects({"math"}), teachers({"t1"}));
        ASSERT_EQ(result.size(), 1);
        const auto perDay = periodsPerDayOf(result[0], "t1");
        // One count per day of the week.
        ASSERT_EQ(perDay.size(), std::size_t(c.days));
        EXPECT_EQ(placedPeriods(result[0]), c.expectedPlaced);
        EXPECT_GE(*std::min_element(perDay.begin(), perDay.end()), c.minPerDay);
        EXPECT_LE(*std::max_element(perDay.begin(), perDay.end()), c.maxPerDay);
        for (const auto &row : result[0].entries)
            for (const auto &entry : row)
                if (!entry.isEmpty()) {
                    // math is the class's only share, so every filled cell must belong to it.
                    EXPECT_EQ(entry.subjectId, QStringLiteral("math"));
                }
    }
}

// The per-day cap follows the even share rounded up. 10 over 5 days is exactly 2. 12 is 2.4, so at
// most 3. 3 is 0.6, so at most 1. 45 is more than the 40 cells, so all 40 fill and 5 are left out
// without an error.
INSTANTIATE_TEST_SUITE_P(
    TimetableGenerator, SingleShare,
    testing::Values(ShareCase{"TenInFiveDaysIsTwoEachDay", 5, 8, 10, 10, 2, 2},
                    ShareCase{"TwelveInFiveDaysNeverAboveThree", 5, 8, 12, 12, 0, 3},
                    ShareCase{"ThreeInFiveDaysOnThreeDays", 5, 8, 3, 3, 0, 1},
                    ShareCase{"FortyFiveFillTheWeekAndDropFive", 5, 8, 45, 40, 8, 8},
                    ShareCase{"NegativePeriodsPlaceNothing", 5, 8, -4, 0, 0, 0}),
    caseName<ShareCase>);

// A week of a single cell shows who chooses first.
struct OrderCase
{
    const char *name;
    QList<std::pair<QString, std::int64_t>> shares; // subject (taught by its own teacher), periods
    QString expectedSubject;
};

void PrintTo(const OrderCase &c, std::ostream *out)
{
    *out << c.name;
}

using SingleCellOrder = testing::TestWithParam<OrderCase>;

TEST_P(SingleCellOrder, LargerSharesChooseFirstAndTiesKeepListedOrder)
{
    const OrderCase &c = GetParam();
    SubjectAssignments assignments;
    QStringList subjectIds;
    for (const auto &[subjectId, periods] : c.shares) {
        // Each subject has its own teacher, t-<subject>, and no teachers are listed, so no teacher
        // is ever busy and only the order of choosing decides.
        assignments.insert(subjectId,
                           {SubjectTeacherSlot{.teacherId = "t-" + subjectId, .periods = periods}});
        subjectIds.append(subjectId);
    }
    // A 1 x 1 week means only the first share to choose gets placed.
    const auto result = TimetableGenerator::generate({schoolClass("1A", assignments)}, week(1, 1),
                                                     subjects(subjectIds), {});
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result[0].entries[0][0].subjectId, c.expectedSubject);
}

// In TieAmongTheLargest, b and c both have 3 periods. b is listed first and wins, and a, with only
// 2, never competes.
INSTANTIATE_TEST_SUITE_P(
    TimetableGenerator, SingleCellOrder,
    testing::Values(OrderCase{"LargerShareListedLater", {{"a", 1}, {"b", 2}}, "b"},
                    OrderCase{"EqualSharesKeepListedOrder", {{"a", 1}, {"b", 1}}, "a"},
                    OrderCase{"TieAmongTheLargest", {{"a", 2}, {"b", 3}, {"c", 3}}, "b"}),
    caseName<OrderCase>);

// Two classes with one period each of the same teacher id in a week of a single cell.
struct BusyCase
{
    const char *name;
    // The teachers passed to generate. Whether t1 appears in this list decides whether it counts
    // as busy for 1B.
    QStringList teacherList;
    bool secondClassGetsTheCell;
};

void PrintTo(const BusyCase &c, std::ostream *out)
{
    *out << c.name;
}

using SharedTeacher = testing::TestWithParam<BusyCase>;

TEST_P(SharedTeacher, IsBusyForLaterClassesOnlyWhenListed)
{
    const BusyCase &c = GetParam();
    // Both classes want t1 in the week's only cell.
    const SubjectAssignments oneMath{
        {"math", {SubjectTeacherSlot{.teacherId = "t1", .periods = 1}}}};
    const auto result =
        TimetableGenerator::generate({schoolClass("1A", oneMath), schoolClass("1B", oneMath)},
                                     week(1, 1), subjects({"math"}), teachers(c.teacherList));
    ASSERT_EQ(result.size(), 2);
    // The first class always gets the cell.
    EXPECT_TRUE(isTeacherAt(result[0], 0, 0, "t1"));
    EXPECT_EQ(isTeacherAt(result[1], 0, 0, "t1"), c.secondClassGetsTheCell);
}

// A duplicate entry still counts as listed. With t1 missing, or no teachers at all, 1B also gets
// the cell, so t1 teaches both classes at once.
INSTANTIATE_TEST_SUITE_P(TimetableGenerator, SharedTeacher,
                         testing::Values(BusyCase{"Listed", {"t1"}, false},
                                         BusyCase{"ListedTwice", {"t1", "t2", "t1"}, false},
                                         BusyCase{"NotListed", {"t2"}, true},
                                         BusyCase{"NoTeachersAtAll", {}, true}),
                         caseName<BusyCase>);

TEST(TimetableGenerator, EarlierClassTakesASharedTeachersCellsFirst)
{
    // Each class wants 30 of the 40 cells. After 1A takes 30 cells of t1, only 10 stay free of t1
    // for 1B.
    const SubjectAssignments thirty{
        {"math", {SubjectTeacherSlot{.teacherId = "t1", .periods = 30}}}};
    for (int run = 0; run < 10; ++run) {
        const auto result =
            TimetableGenerator::generate({schoolClass("1A", thirty), schoolClass("1B", thirty)},
                                         week(5, 8), subjects({"math"}), teachers({"t1"}));
        ASSERT_EQ(result.size(), 2);
        EXPECT_EQ(placedPeriods(result[0], "t1"), 30);
        EXPECT_EQ(placedPeriods(result[1], "t1"), 10);
        for (qsizetype d = 0; d < 5; ++d)
            for (qsizetype p = 0; p < 8; ++p)
                EXPECT_FALSE(isTeacherAt(result[0], d, p, "t1") &&
                             isTeacherAt(result[1], d, p, "t1"))
                    << "day " << d << " period " << p;
    }
}

TEST(TimetableGenerator, UnlistedTeacherCanFillTwoClassesAtOnce)
{
    // ghost is not in the teacher list, so both classes fill all 40 cells with ghost at the same
    // time.
    const SubjectAssignments full{
        {"math", {SubjectTeacherSlot{.teacherId = "ghost", .periods = 40}}}};
    const auto result =
        TimetableGenerator::generate({schoolClass("1A", full), schoolClass("1B", full)}, week(5, 8),
                                     subjects({"math"}), teachers({"t1"}));
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(placedPeriods(result[0], "ghost"), 40);
    EXPECT_EQ(placedPeriods(result[1], "ghost"), 40);
}

TEST(TimetableGenerator, SkippedSharesContributeNothing)
{
    // unknown is not among the passed subjects, art asks for 0 periods, and t3's share is
    // negative. All three are skipped, so only t4's 3 periods are placed.
    const SubjectAssignments assignments{
        {"unknown", {SubjectTeacherSlot{.teacherId = "t1", .periods = 5}}},
        {"art", {SubjectTeacherSlot{.teacherId = "t2", .periods = 0}}},
        {"math",
         {SubjectTeacherSlot{.teacherId = "t3", .periods = -2},
          SubjectTeacherSlot{.teacherId = "t4", .periods = 3}}},
    };
    const auto result =
        TimetableGenerator::generate({schoolClass("1A", assignments)}, week(5, 8),
                                     subjects({"art", "math"}), teachers({"t1", "t2", "t3", "t4"}));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(placedPeriods(result[0]), 3);
    EXPECT_EQ(placedPeriods(result[0], "t4"), 3);
}

TEST(TimetableGenerator, EachShareCountsItsOwnDays)
{
    // Each share's cap is 5 over 5 days, which is 1 a day. If the cap were taken from the class's
    // combined 10 periods, it would be 2 a day and one subject could double up on a day.
    const SubjectAssignments assignments{
        {"math", {SubjectTeacherSlot{.teacherId = "t1", .periods = 5}}},
        {"art", {SubjectTeacherSlot{.teacherId = "t2", .periods = 5}}},
    };
    for (int run = 0; run < 10; ++run) {
        const auto result =
            TimetableGenerator::generate({schoolClass("1A", assignments)}, week(5, 8),
                                         subjects({"math", "art"}), teachers({"t1", "t2"}));
        ASSERT_EQ(result.size(), 1);
        EXPECT_EQ(periodsPerDayOf(result[0], "t1"), std::vector<int>(5, 1));
        EXPECT_EQ(periodsPerDayOf(result[0], "t2"), std::vector<int>(5, 1));
    }
}

TEST(TimetableGenerator, EveryShareThatFitsIsPlaced)
{
    // t1 gets 12 + 9 = 21 periods across two subjects. In total 38 periods are placed, which fits
    // within the 40 cells.
    const SubjectAssignments assignments{
        {"math",
         {SubjectTeacherSlot{.teacherId = "t1", .periods = 12},
          SubjectTeacherSlot{.teacherId = "t2", .periods = 6}}},
        {"art", {SubjectTeacherSlot{.teacherId = "t1", .periods = 9}}},
        {"music", {SubjectTeacherSlot{.teacherId = "t3", .periods = 11}}},
    };
    const auto result = TimetableGenerator::generate({schoolClass("1A", assignments)}, week(5, 8),
                                                     subjects({"math", "art", "music"}),
                                                     teachers({"t1", "t2", "t3"}));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(placedPeriods(result[0]), 38);
    EXPECT_EQ(placedPeriods(result[0], "t1"), 21);
    EXPECT_EQ(placedPeriods(result[0], "t2"), 6);
    EXPECT_EQ(placedPeriods(result[0], "t3"), 11);
}

// A 3 x 4 week filled by two shares (caps 3 and 2 a day). Whenever the shares' capped cells run
// out while cells are still free, only the try without a day cap can place the rest; that happens
// in roughly a third of the arrangements, so 200 runs leave a generator that skips the uncapped try
// a chance far below 1e-20 of passing.
TEST(TimetableGenerator, UncappedTryPlacesWhatTheDayCapCannot)
{
    const SubjectAssignments assignments{
        {"math", {SubjectTeacherSlot{.teacherId = "t1", .periods = 8}}},
        {"art", {SubjectTeacherSlot{.teacherId = "t2", .periods = 4}}},
    };
    // Counts runs where a share went above its per-day cap, which only the uncapped try can cause.
    int runsAboveACap = 0;
    for (int run = 0; run < 200; ++run) {
        const auto result =
            TimetableGenerator::generate({schoolClass("1A", assignments)}, week(3, 4),
                                         subjects({"math", "art"}), teachers({"t1", "t2"}));
        ASSERT_EQ(result.size(), 1);
        ASSERT_EQ(placedPeriods(result[0], "t1"), 8) << "run " << run;
        ASSERT_EQ(placedPeriods(result[0], "t2"), 4) << "run " << run;
        const auto math = periodsPerDayOf(result[0], "t1");
        const auto art = periodsPerDayOf(result[0], "t2");
        // The caps are 8 over 3 days rounded up to 3, and 4 over 3 rounded up to 2. A day above
        // either cap shows the uncapped try placed that cell.
        if (*std::max_element(math.begin(), math.end()) > 3 ||
            *std::max_element(art.begin(), art.end()) > 2)
            ++runsAboveACap;
    }
    // The fixture only shows the uncapped try if some runs needed it.
    EXPECT_GT(runsAboveACap, 0);
}

// Cells are told apart by day x 100 + period, so with 101 periods a day the last period of day 0
// and the first of day 1 share a key: a teacher busy in one is busy in the other. Of the 201 keys
// of a 2 x 101 week the first class takes 101, leaving exactly 100 for the second.
TEST(TimetableGenerator, DaysLongerThanAHundredPeriodsShareBusyKeys)
{
    const SubjectAssignments shares{
        {"math", {SubjectTeacherSlot{.teacherId = "t1", .periods = 101}}}};
    for (int run = 0; run < 5; ++run) {
        const auto result =
            TimetableGenerator::generate({schoolClass("1A", shares), schoolClass("1B", shares)},
                                         week(2, 101), subjects({"math"}), teachers({"t1"}));
        ASSERT_EQ(result.size(), 2);
        EXPECT_EQ(placedPeriods(result[0], "t1"), 101);
        EXPECT_EQ(placedPeriods(result[1], "t1"), 100);
        // Cells (0, 100) and (1, 0) share key 100, so t1 may hold at most one of them within each
        // class.
        for (const ClassTimetable &timetable : result)
            EXPECT_FALSE(isTeacherAt(timetable, 0, 100, "t1") && isTeacherAt(timetable, 1, 0, "t1"));
    }
}

TEST(TimetableGenerator, RunsOfTheSameInputDiffer)
{
    // Four shares of 10 periods fill all 40 cells exactly. No teachers are listed, so none of them
    // is ever busy.
    SubjectAssignments assignments;
    for (const char *subjectId : {"math", "art", "music", "sport"})
        assignments.insert(
            subjectId, {SubjectTeacherSlot{.teacherId = QString("t-") + subjectId, .periods = 10}});
    const QList<SchoolClass> classes{schoolClass("1A", assignments)};
    const auto first = TimetableGenerator::generate(
        classes, week(5, 8), subjects({"math", "art", "music", "sport"}), {});
    const auto second = TimetableGenerator::generate(
        classes, week(5, 8), subjects({"math", "art", "music", "sport"}), {});
    ASSERT_EQ(placedPeriods(first[0]), 40);
    ASSERT_EQ(placedPeriods(second[0]), 40);
    // More than 10^16 arrangements are possible, so two equal runs mean the random source repeats.
    EXPECT_NE(first, second);
}

TEST(TimetableGenerator, EveryFreeCellIsEquallyLikely)
{
    const QList<SchoolClass> classes{
        schoolClass("1A", {{"math", {SubjectTeacherSlot{.teacherId = "t1", .periods = 1}}}}),
    };
    constexpr int runs = 6000;
    // One hit counter for each of the three periods, all starting at zero.
    std::array<int, 3> hits{};
    for (int run = 0; run < runs; ++run) {
        const auto result =
            TimetableGenerator::generate(classes, week(1, 3), subjects({"math"}), teachers({"t1"}));
        for (qsizetype p = 0; p < 3; ++p)
            if (isTeacherAt(result[0], 0, p, "t1"))
                ++hits[std::size_t(p)];
    }
    // 2000 expected per cell with a standard deviation of about 37; a biased shuffle is off by
    // hundreds.
    for (const int count : hits) {
        // The bounds are 300 away from 2000, about eight standard deviations. An even source
        // practically never falls outside them.
        EXPECT_GT(count, 1700);
        EXPECT_LT(count, 2300);
    }
}

} // namespace
