/*
 * Checks HomeTeacherLoad::of against a table of timetables for the teacher t-ann. For each case it
 * checks the number of periods, the list of class names and the summary line. Small helpers build
 * one-day timetables out of lessons. Each LoadCase is fed through one parameterised test. PrintTo
 * and the name generator make gtest report each case by its name.
 */
#include "home_teacher_load.h"

#include <gtest/gtest.h>

namespace {

const QString ann = QStringLiteral("t-ann");
const QString bob = QStringLiteral("t-bob");

TimetableEntry lesson(const QString &teacherId)
{
    // Builds a cell that has both a subject and the given teacher. The FreeCellsDoNotCount case
    // builds cells without a subject directly, and its expectation treats a cell that has a
    // teacher but no subject as free.
    return TimetableEntry{.subjectId = QStringLiteral("s-maths"), .teacherId = teacherId};
}

// A week of one day holding the given cells.
ClassTimetable week(const QString &classId, QList<TimetableEntry> cells)
{
    // The outer braces make the cells the only entry of the entries list, so every cell lies in
    // the same single day.
    return ClassTimetable{.classId = classId, .entries = {std::move(cells)}};
}

SchoolClass schoolClass(const QString &id, const QString &name)
{
    return SchoolClass{.id = id, .name = name};
}

// Holds the timetables and classes given to HomeTeacherLoad::of, followed by the values expected
// for t-ann: the period count, the class names in their expected order, and the exact summary
// text.
struct LoadCase
{
    const char *name;
    QList<ClassTimetable> timetables;
    QList<SchoolClass> classes;
    std::int64_t periods;
    QStringList classNames;
    QString summary;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const LoadCase &c, std::ostream *os)
{
    *os << c.name;
}

class HomeTeacherLoadTest : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(HomeTeacherLoadTest, CountsTheTeachersCellsAndNamesTheirClasses)
{
    const LoadCase &c = GetParam();
    // Every case asks only about ann, so bob's cells exist only to be skipped.
    const HomeTeacherLoad load = HomeTeacherLoad::of(ann, c.timetables, c.classes);
    EXPECT_EQ(load.periods, c.periods);
    EXPECT_EQ(load.classNames, c.classNames);
    EXPECT_EQ(load.summary(), c.summary);
}

// Maps class id a to 7A and class id b to 7B. The timetables point at classes through classId
// alone.
const QList<SchoolClass> twoClasses = {schoolClass(QStringLiteral("a"), QStringLiteral("7A")),
                                       schoolClass(QStringLiteral("b"), QStringLiteral("7B"))};

// Worked example, first case: class a holds 5 of ann's 6 cells and class b holds 2 of 3, so she
// has 7 periods. The names come in timetable order, giving "7 periods · 7A, 7B". The other cases
// pin down these rules. The count always reads "periods", even for 1. A name shared by two classes
// is listed once. Cells of a classId that matches no class still count but add no name, so
// "OnlyAGoneClass" ends in the separator with nothing after it. Zero periods gives "No periods
// assigned". The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Loads, HomeTeacherLoadTest,
    ::testing::Values(LoadCase{"FiveAndTwoInTimetableOrder",
                               {week(QStringLiteral("a"), {lesson(ann), lesson(ann), lesson(bob),
                                                           lesson(ann), lesson(ann), lesson(ann)}),
                                week(QStringLiteral("b"), {lesson(ann), lesson(bob), lesson(ann)})},
                               twoClasses,
                               7,
                               {QStringLiteral("7A"), QStringLiteral("7B")},
                               QStringLiteral("7 periods \u00b7 7A, 7B")},
                      LoadCase{"OrderOfTheTimetablesNotOfTheClasses",
                               {week(QStringLiteral("b"), {lesson(ann)}),
                                week(QStringLiteral("a"), {lesson(ann)})},
                               twoClasses,
                               2,
                               {QStringLiteral("7B"), QStringLiteral("7A")},
                               QStringLiteral("2 periods \u00b7 7B, 7A")},
                      LoadCase{"FreeCellsDoNotCount",
                               {week(QStringLiteral("a"), {TimetableEntry{.teacherId = ann},
                                                           TimetableEntry{}, lesson(ann)})},
                               twoClasses,
                               1,
                               {QStringLiteral("7A")},
                               QStringLiteral("1 periods \u00b7 7A")},
                      LoadCase{"NothingPlaced",
                               {week(QStringLiteral("a"), {lesson(bob), TimetableEntry{}})},
                               twoClasses,
                               0,
                               {},
                               QStringLiteral("No periods assigned")},
                      LoadCase{"SameClassNameShownOnce",
                               {week(QStringLiteral("a"), {lesson(ann)}),
                                week(QStringLiteral("b"), {lesson(ann)})},
                               {schoolClass(QStringLiteral("a"), QStringLiteral("7A")),
                                schoolClass(QStringLiteral("b"), QStringLiteral("7A"))},
                               2,
                               {QStringLiteral("7A")},
                               QStringLiteral("2 periods \u00b7 7A")},
                      LoadCase{"CellsOfAGoneClassCountWithoutAName",
                               {week(QStringLiteral("gone"), {lesson(ann), lesson(ann)}),
                                week(QStringLiteral("b"), {lesson(ann)})},
                               twoClasses,
                               3,
                               {QStringLiteral("7B")},
                               QStringLiteral("3 periods \u00b7 7B")},
                      LoadCase{"OnlyAGoneClass",
                               {week(QStringLiteral("gone"), {lesson(ann)})},
                               twoClasses,
                               1,
                               {},
                               QStringLiteral("1 periods \u00b7 ")}),
    [](const ::testing::TestParamInfo<LoadCase> &info) { return info.param.name; });

} // namespace
