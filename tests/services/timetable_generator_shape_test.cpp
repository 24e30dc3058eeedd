/*
 * Tests how TimetableGenerator handles weeks with negative or zero days or periods, and what its
 * failure message tells the user. Parameter tables build the classes and the week for each case.
 * Each case either expects TimetableGenerationError or checks that every returned timetable has
 * the expected number of rows, all of them empty. Plain tests cover an empty class list, output
 * order, and the day and period stored in each cell.
 */
#include "generator_fixtures.h"
#include "timetable_generator.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace fixtures;

namespace {

// The kind of share placed in every class after the first.
enum class Share
{
    None,
    Negative,
    Positive,
    PositiveOfUnknownSubject
};

SchoolClass classWithShare(const QString &id, Share share)
{
    switch (share) {
    case Share::None:
        return schoolClass(id);
    case Share::Negative:
        // A negative share of t1 for math.
        return schoolClass(id, {{"math", {SubjectTeacherSlot{.teacherId = "t1", .periods = -3}}}});
    case Share::Positive:
        return schoolClass(id, {{"math", {SubjectTeacherSlot{.teacherId = "t1", .periods = 2}}}});
    case Share::PositiveOfUnknownSubject:
        // latin is not among the subjects the test passes in, which are only math.
        return schoolClass(id, {{"latin", {SubjectTeacherSlot{.teacherId = "t1", .periods = 2}}}});
    }
    // Reached only for a value outside the four enumerators.
    return schoolClass(id);
}

// A week shape that the set-up screen never produces, with or without something to place.
struct WeekShapeCase
{
    const char *name;
    std::int64_t days;
    std::int64_t periodsPerDay;
    int classCount;
    Share share;
    // Whether generate must throw for this case.
    bool fails;
    // Checked only for cases that do not throw. It is 5 for the cases with five days and zero
    // periods, and 0 otherwise.
    qsizetype expectedRows; // when it does not fail
};

void PrintTo(const WeekShapeCase &c, std::ostream *out)
{
    *out << c.name;
}

using OddWeekShape = testing::TestWithParam<WeekShapeCase>;

TEST_P(OddWeekShape, FailsOnlyWhenTheWeekCannotHoldTheShares)
{
    const WeekShapeCase &c = GetParam();
    // The first class never has a share, so with classCount 1 only the week shape can make
    // generate fail. Any failure tied to a share must come from a later class.
    QList<SchoolClass> classes{classWithShare("1A", Share::None)};
    for (int i = 1; i < c.classCount; ++i)
        classes.append(classWithShare(QStringLiteral("class-%1").arg(i), c.share));
    // classCount 0 removes the first class too, so generate gets an empty list.
    if (c.classCount == 0)
        classes.clear();

    if (c.fails) {
        EXPECT_THROW(TimetableGenerator::generate(classes, week(c.days, c.periodsPerDay),
                                                  subjects({"math"}), teachers({"t1"})),
                     TimetableGenerationError);
        return;
    }
    const auto result = TimetableGenerator::generate(classes, week(c.days, c.periodsPerDay),
                                                     subjects({"math"}), teachers({"t1"}));
    // Expects one timetable for each class.
    ASSERT_EQ(result.size(), c.classCount);
    for (const auto &timetable : result) {
        EXPECT_EQ(timetable.entries.size(), c.expectedRows);
        // Every case that passes has zero periods a day or no rows at all, so no row can hold a
        // cell. For example, NoPeriodsWithNegativeShare gives 5 empty rows.
        for (const auto &row : timetable.entries)
            EXPECT_TRUE(row.isEmpty());
    }
}

// The share sits in the second class, so a failure must come from a class after the first.
INSTANTIATE_TEST_SUITE_P(
    TimetableGenerator, OddWeekShape,
    testing::Values(WeekShapeCase{"NegativeDays", -1, 8, 1, Share::None, true, 0},
                    WeekShapeCase{"NegativeDaysWithoutClasses", -1, 8, 0, Share::None, false, 0},
                    WeekShapeCase{"NegativePeriods", 5, -1, 1, Share::None, true, 0},
                    WeekShapeCase{"NegativePeriodsWithoutDays", 0, -1, 2, Share::Negative, false,
                                  0},
                    WeekShapeCase{"NoDaysWithPositiveShare", 0, 8, 2, Share::Positive, true, 0},
                    WeekShapeCase{"NoDaysWithNegativeShare", 0, 8, 2, Share::Negative, false, 0},
                    WeekShapeCase{"NoDaysWithShareOfUnknownSubject", 0, 8, 2,
                                  Share::PositiveOfUnknownSubject, false, 0},
                    WeekShapeCase{"NoPeriodsWithPositiveShare", 5, 0, 2, Share::Positive, true, 0},
                    WeekShapeCase{"NoPeriodsWithNegativeShare", 5, 0, 2, Share::Negative, false, 5},
                    WeekShapeCase{"NoPeriodsWithoutShares", 5, 0, 2, Share::None, false, 5}),
    caseName<WeekShapeCase>);

// The message reaches the user, who knows subjects and classes by their names.
struct FailureTextCase
{
    const char *name;
    std::int64_t days;
    std::int64_t periodsPerDay;
    QString subjectName;
    QString className;
    // Substrings that must all appear in the error text.
    QStringList expectedParts;
};

void PrintTo(const FailureTextCase &c, std::ostream *out)
{
    *out << c.name;
}

using FailureText = testing::TestWithParam<FailureTextCase>;

TEST_P(FailureText, NamesTheShareThatCannotBePlaced)
{
    const FailureTextCase &c = GetParam();
    // Fixed ids, so the test can check that a subject or class with a name is reported by that
    // name and never by its id.
    const QString subjectId = QStringLiteral("5f0c6d1e-0b7e-4d9a-9a51-2f1d3c4b5a69");
    const QString classId = QStringLiteral("c2a4e6f8-1b3d-4f5a-8c7e-9d0b1a2c3e4f");
    const SchoolClass schoolClass{
        .id = classId,
        .name = c.className,
        .subjectAssignments = {{subjectId, {SubjectTeacherSlot{.teacherId = "t1", .periods = 3}}}}};
    const QList<Subject> subjectList{
        Subject{.id = subjectId, .name = c.subjectName, .periodsPerWeek = 3, .colorIndex = 0}};
    try {
        // A share of 3 periods cannot fit in a week with no days or with no periods.
        TimetableGenerator::generate({schoolClass}, week(c.days, c.periodsPerDay), subjectList,
                                     teachers({"t1"}));
        // Reached only if generate returns instead of throwing.
        FAIL() << "the week cannot take the share";
    } catch (const TimetableGenerationError &error) {
        const QString message = QString::fromStdString(error.what());
        for (const QString &part : c.expectedParts)
            EXPECT_TRUE(message.contains(part)) << error.what() << " lacks " << part.toStdString();
        // The id must be absent only when a name exists. With an empty name, the id is what the
        // message must show, as UnnamedSubjectById expects.
        if (!c.subjectName.isEmpty()) {
            EXPECT_FALSE(message.contains(subjectId)) << error.what();
        }
        if (!c.className.isEmpty()) {
            EXPECT_FALSE(message.contains(classId)) << error.what();
        }
    }
}

// The no-days cases also expect the share's size, "3 periods". The no-periods case does not ask
// for it.
INSTANTIATE_TEST_SUITE_P(
    TimetableGenerator, FailureText,
    testing::Values(
        FailureTextCase{"NoDaysByName",
                        0,
                        8,
                        "Mathematics",
                        "7A",
                        {"no days", "3 periods", "subject \"Mathematics\"", "class \"7A\""}},
        FailureTextCase{"NoPeriodsByName",
                        5,
                        0,
                        "Mathematics",
                        "7A",
                        {"no periods", "subject \"Mathematics\"", "class \"7A\""}},
        FailureTextCase{"UnnamedSubjectById",
                        0,
                        8,
                        "",
                        "7A",
                        {"subject \"5f0c6d1e-0b7e-4d9a-9a51-2f1d3c4b5a69\"", "class \"7A\""}},
        FailureTextCase{
            "UnnamedClassById",
            0,
            8,
            "Mathematics",
            "",
            {"subject \"Mathematics\"", "class \"c2a4e6f8-1b3d-4f5a-8c7e-9d0b1a2c3e4f\""}}),
    caseName<FailureTextCase>);

TEST(TimetableGenerator, EmptyClassListGivesNoTimetables)
{
    // The week and lists are valid; only the class list is empty.
    EXPECT_TRUE(TimetableGenerator::generate({}, week(5, 8), subjects({"math"}), teachers({"t1"}))
                    .isEmpty());
}

TEST(TimetableGenerator, ClassesWithoutSharesGetAFreeWeekInClassOrder)
{
    // The ids are deliberately out of sorted order, so matching result[i] to classes[i] shows that
    // the output keeps the input order.
    const QList<SchoolClass> classes{schoolClass("3C"), schoolClass("1A"), schoolClass("2B")};
    // Empty subject and teacher lists are enough here, because none of these classes has a share
    // to place.
    const auto result = TimetableGenerator::generate(classes, week(3, 4), {}, {});
    ASSERT_EQ(result.size(), 3);
    for (qsizetype i = 0; i < classes.size(); ++i) {
        EXPECT_EQ(result[i].classId, classes[i].id);
        ASSERT_EQ(result[i].entries.size(), 3);
        for (qsizetype d = 0; d < 3; ++d) {
            ASSERT_EQ(result[i].entries[d].size(), 4);
            for (qsizetype p = 0; p < 4; ++p)
                EXPECT_EQ(
                    result[i].entries[d][p],
                    (TimetableEntry{.day = d, .period = p, .subjectId = {}, .teacherId = {}}));
        }
    }
}

TEST(TimetableGenerator, EveryCellKnowsItsDayAndPeriod)
{
    // Each class asks for 7 + 5 = 12 of its 24 cells. Both teachers are listed, so 1B must avoid
    // 1A's cells for them. For example, t1 busy in 7 cells still leaves 17 for 1B's 7.
    const SubjectAssignments assignments{
        {"math", {SubjectTeacherSlot{.teacherId = "t1", .periods = 7}}},
        {"art", {SubjectTeacherSlot{.teacherId = "t2", .periods = 5}}},
    };
    const auto result = TimetableGenerator::generate(
        {schoolClass("1A", assignments), schoolClass("1B", assignments)}, week(4, 6),
        subjects({"math", "art"}), teachers({"t1", "t2"}));
    ASSERT_EQ(result.size(), 2);
    for (const auto &timetable : result) {
        ASSERT_EQ(timetable.entries.size(), 4);
        for (qsizetype d = 0; d < 4; ++d) {
            ASSERT_EQ(timetable.entries[d].size(), 6);
            for (qsizetype p = 0; p < 6; ++p) {
                const TimetableEntry &entry = timetable.entries[d][p];
                EXPECT_EQ(entry.day, d);
                EXPECT_EQ(entry.period, p);
                // The subject and the teacher are either both set or both unset.
                EXPECT_EQ(entry.subjectId.has_value(), entry.teacherId.has_value());
            }
        }
        // Each class gets its full share despite the other class's busy cells.
        EXPECT_EQ(placedPeriods(timetable, "t1"), 7);
        EXPECT_EQ(placedPeriods(timetable, "t2"), 5);
    }
}

} // namespace
