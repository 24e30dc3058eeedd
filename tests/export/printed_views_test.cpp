/*
 * Checks that PrintedViews turns timetables into printed tables and shows each known, free,
 * unknown and missing cell in its own way. The rows helper reads a view's table back as one list
 * of cell texts per row. twoDaySchool builds a timetable with one case of each kind. The tests
 * check the class table, the full table with one band per period, what is left when there are no
 * periods, and the teacher's week built from every class timetable.
 */
#include "export_fixtures.h"

#include <printed_table.h>
#include <printed_views.h>

#include <gtest/gtest.h>

namespace {

using export_fixtures::SchoolData;

// Reads the table top to bottom. A sheet without a table gives an empty list, because the loop
// stops as soon as table is null.
QList<QStringList> rows(const PrintedSheet &view)
{
    QList<QStringList> texts;
    const PrintedTable *table = view.table();
    for (int row = 0; table && row < table->rowCount(); ++row)
        texts.append(table->rowTexts(row));
    return texts;
}

TimetableEntry lesson(int day, int period, const QString &subject,
                      const std::optional<QString> &teacher)
{
    // Designated initializers leave every other field of TimetableEntry at its default value.
    return TimetableEntry{.day = day, .period = period, .subjectId = subject, .teacherId = teacher};
}

// Two days of three periods: a lesson, a free period, an unknown subject, a lesson of an unknown
// teacher, a lesson without a teacher; the second day is one period short.
SchoolData twoDaySchool()
{
    SchoolData data = export_fixtures::school(2, 2, 3, 1);
    // Only the first day is named, so the class view heads the second day with the generated "Day
    // 2".
    data.school.dayNames = {QStringLiteral("Mon")};
    const QString maths = data.subjects[0].id;
    const QString teacher = data.teachers[0].id;
    // Entries are listed by day. The second day has only two entries, so its third period has no
    // entry and prints as an empty cell.
    data.timetables[0].entries = {
        {lesson(0, 0, maths, teacher), TimetableEntry{.day = 0, .period = 1},
         lesson(0, 2, QStringLiteral("gone"), teacher)},
        {lesson(1, 0, maths, QStringLiteral("left")), lesson(1, 1, maths, std::nullopt)},
    };
    // The second class has a single lesson, at period 0 of day 0, with the same teacher as the
    // first class.
    data.timetables[1].entries = {{lesson(0, 0, data.subjects[1].id, teacher)}};
    return data;
}

} // namespace

TEST(PrintedViewsTest, TheClassTableShowsEveryCellAsItIsKnown)
{
    const SchoolData data = twoDaySchool();
    const TimetableLookups lookups(data.subjects, data.teachers);
    const auto view =
        PrintedViews::classView(data.school, data.classes[0], lookups, data.timetables[0]);
    const QString maths = data.subjects[0].name;
    const QString teacher = data.teachers[0].name;
    // On Day 2, the teacher id "left" matches no teacher, so only the subject prints, just as for
    // the lesson without a teacher. The entry without a subject prints as a dash. The unknown
    // subject prints as "?" but keeps its teacher.
    EXPECT_EQ(rows(view),
              (QList<QStringList>{
                  {QStringLiteral("Period"), QStringLiteral("Mon"), QStringLiteral("Day 2")},
                  {QStringLiteral("P1"), maths + QLatin1Char('\n') + teacher, maths},
                  {QStringLiteral("P2"), QStringLiteral("—"), maths},
                  {QStringLiteral("P3"), QStringLiteral("?\n") + teacher, QString()},
              }));
}

TEST(PrintedViewsTest, TheFullTableHasABandPerPeriodAndARowPerClass)
{
    const SchoolData data = twoDaySchool();
    const TimetableLookups lookups(data.subjects, data.teachers);
    // Each period becomes a band row, followed by one row per class in pairs() order.
    const auto view = PrintedViews::fullView(data.pairs(), data.school, lookups);
    const QString maths = data.subjects[0].name;
    const QString teacher = data.teachers[0].name;
    const QString a = data.classes[0].name;
    const QString b = data.classes[1].name;
    // Only the named day has a column; the teacher's line is there even when empty.
    EXPECT_EQ(rows(view), (QList<QStringList>{
                              {QStringLiteral("Class"), QStringLiteral("Mon")},
                              {QStringLiteral("Period 1"), QString()},
                              {a, maths + QLatin1Char('\n') + teacher},
                              {b, data.subjects[1].name + QLatin1Char('\n') + teacher},
                              {QStringLiteral("Period 2"), QString()},
                              {a, QStringLiteral("—")},
                              {b, QString()},
                              {QStringLiteral("Period 3"), QString()},
                              {a, QStringLiteral("?\n") + teacher},
                              {b, QString()},
                          }));

    // With no classes, only the header row and the band rows are left: 1 + periodsPerDay rows.
    const auto empty = PrintedViews::fullView({}, data.school, lookups);
    EXPECT_EQ(rows(empty).size(), 1 + data.school.periodsPerDay);
}

TEST(PrintedViewsTest, ZeroPeriodsLeaveOnlyTheHeaderRows)
{
    SchoolData data = twoDaySchool();
    // With no periods, every view keeps only its header row, even the teacher view given an empty
    // week.
    data.school.periodsPerDay = 0;
    const TimetableLookups lookups(data.subjects, data.teachers);
    EXPECT_EQ(
        rows(PrintedViews::classView(data.school, data.classes[0], lookups, data.timetables[0]))
            .size(),
        1);
    EXPECT_EQ(rows(PrintedViews::fullView(data.pairs(), data.school, lookups)).size(), 1);
    EXPECT_EQ(rows(PrintedViews::teacherView(data.school, data.teachers[0], {})).size(), 1);
}

TEST(PrintedViewsTest, TheTeacherWeekTakesTheLaterClassAndSkipsUnknownOnes)
{
    SchoolData data = export_fixtures::school(3, 2, 2, 1);
    const QString teacher = data.teachers[0].id;
    const QString other = data.teachers[1].id;
    data.school.dayNames = {QStringLiteral("Mon"), QStringLiteral("Tue")};
    data.timetables[0].entries = {
        {lesson(0, 0, data.subjects[0].id, teacher), lesson(0, 1, data.subjects[0].id, other)},
        {lesson(1, 0, QStringLiteral("gone"), teacher)}};
    data.timetables[1].entries = {{lesson(0, 0, data.subjects[1].id, teacher)}};
    // This timetable points at a class that data.classes does not have, so its lesson at period 1
    // of day 0 must not reach the week.
    data.timetables[2].classId = QStringLiteral("no such class");
    data.timetables[2].entries = {{TimetableEntry{}, lesson(0, 1, data.subjects[2].id, teacher)}};
    const TimetableLookups lookups(data.subjects, data.teachers);

    // The week is indexed by day, then by period. Classes 0 and 1 both give this teacher period 0
    // of day 0, and the later class wins. On day 1 the unknown subject becomes "?". The lesson of
    // the other teacher is left out, and so is the unknown class's lesson.
    const TeacherWeek week = PrintedViews::teacherWeek(data.classes, data.school, lookups,
                                                       data.teachers[0], data.timetables);
    const TeacherWeek expected{
        {TeacherLesson{data.classes[1].name, data.subjects[1].name}, std::nullopt},
        {TeacherLesson{data.classes[0].name, QStringLiteral("?")}, std::nullopt},
    };
    EXPECT_EQ(week, expected);

    // The teacher view puts the subject above the class name. A period with no lesson (nullopt)
    // prints as a dash.
    const auto view = PrintedViews::teacherView(data.school, data.teachers[0], week);
    EXPECT_EQ(
        rows(view),
        (QList<QStringList>{
            {QStringLiteral("Per."), QStringLiteral("Mon"), QStringLiteral("Tue")},
            {QStringLiteral("P1"), data.subjects[1].name + QLatin1Char('\n') + data.classes[1].name,
             QStringLiteral("?\n") + data.classes[0].name},
            {QStringLiteral("P2"), QStringLiteral("—"), QStringLiteral("—")},
        }));
}
