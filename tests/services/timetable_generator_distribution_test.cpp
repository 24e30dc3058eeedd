#include "generator_fixtures.h"
#include "timetable_generator.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cmath>
#include <ostream>

using namespace fixtures;

namespace {

// A small school whose possible arrangements are all equally likely when every try takes each
// fitting cell with the same chance.
struct UniformCase
{
    const char *name;
    std::int64_t days;
    std::int64_t periodsPerDay;
    QList<SchoolClass> classes;
    // Worked out by hand in the case's comment.
    int arrangements;
};

void PrintTo(const UniformCase &c, std::ostream *out)
{
    *out << c.name;
}

// One arrangement as text: every class's cells, day by day, as teacher ids or dots.
QString arrangementOf(const QList<ClassTimetable> &timetables)
{
    QString text;
    for (const auto &timetable : timetables) {
        for (const auto &row : timetable.entries)
            for (const auto &entry : row)
                text += (entry.isEmpty() ? QStringLiteral(".") : *entry.teacherId) + u' ';
        text += u'|';
    }
    return text;
}

// The chi-square value that an honest sample exceeds with a chance of about 3 in 10 million
// (Wilson–Hilferty: five standard deviations of the cube-root normal approximation).
double chiSquareLimit(int degreesOfFreedom)
{
    const double k = degreesOfFreedom;
    const double spread = std::sqrt(2.0 / (9.0 * k));
    return k * std::pow(1.0 - 2.0 / (9.0 * k) + 5.0 * spread, 3.0);
}

using UniformPlacement = testing::TestWithParam<UniformCase>;

TEST_P(UniformPlacement, EveryArrangementIsEquallyLikely)
{
    const UniformCase &c = GetParam();
    // A thousand expected draws of each arrangement: a bias of five points in one choice of two
    // (55 to 45) adds about 10 per arrangement to the sum, far above the limit; a sound source
    // stays below it in all but about one run in three million.
    constexpr int drawsPerArrangement = 1000;
    const int runs = drawsPerArrangement * c.arrangements;
    QHash<QString, int> seen;
    for (int run = 0; run < runs; ++run)
        ++seen[arrangementOf(TimetableGenerator::generate(c.classes, week(c.days, c.periodsPerDay),
                                                          subjects({"math", "art"}),
                                                          teachers({"t1", "t2"})))];

    ASSERT_EQ(seen.size(), c.arrangements) << "an arrangement the rules forbid was made, or one "
                                              "that they allow never was";
    double chiSquare = 0;
    for (const int count : seen) {
        const double deviation = count - drawsPerArrangement;
        chiSquare += deviation * deviation / drawsPerArrangement;
    }
    EXPECT_LT(chiSquare, chiSquareLimit(c.arrangements - 1));
}

SchoolClass classOf(const QString &id, const QList<std::pair<QString, std::int64_t>> &shares)
{
    SubjectAssignments assignments;
    for (const auto &[teacherId, periods] : shares)
        assignments.insert(teacherId == "t1" ? "math" : "art",
                           {SubjectTeacherSlot{.teacherId = teacherId, .periods = periods}});
    return schoolClass(id, assignments);
}

INSTANTIATE_TEST_SUITE_P(
    TimetableGenerator, UniformPlacement,
    testing::Values(
        // One day of 4 periods. 1A's two periods of t1 take any 2 of the 4 cells (6 ways); in
        // 1B, t1 takes one of the 2 cells where t1 is still free, then t2 one of the 3 cells
        // left: 6 × 2 × 3 = 36.
        UniformCase{"TeacherBusyInAnEarlierClass",
                    1,
                    4,
                    {classOf("1A", {{"t1", 2}}), classOf("1B", {{"t1", 1}, {"t2", 1}})},
                    36},
        // Two days of 2 periods. 1A's one period of t1 takes any of the 4 cells. 1B's two
        // periods of t1 may take one a day: they always get the other cell of 1A's day, and
        // one of the 2 cells of the other day, whichever comes first: 4 × 2 = 8.
        UniformCase{"EvenShareOfADayAroundABusyTeacher",
                    2,
                    2,
                    {classOf("1A", {{"t1", 1}}), classOf("1B", {{"t1", 2}})},
                    8}),
    caseName<UniformCase>);

} // namespace
