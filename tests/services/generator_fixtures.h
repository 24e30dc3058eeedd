/*
 * Builders for generator input and counters over its output. week, schoolClass, subjects and
 * teachers fill every other field with fixed defaults, so a test states only ids and shape. The
 * counters read a ClassTimetable's entries as rows of days, each holding its periods.
 * periodsPerDayOf counts the filled cells in each row, and placedPeriods sums those counts.
 */
#pragma once

#include "school.h"
#include "school_class.h"
#include "subject.h"
#include "teacher.h"
#include "timetable.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// Small builders for generator inputs and counters over its output.
namespace fixtures {

inline School week(std::int64_t days, std::int64_t periodsPerDay)
{
    School school;
    school.name = QStringLiteral("Test School");
    school.numberOfDays = days;
    school.periodsPerDay = periodsPerDay;
    return school;
}

inline SchoolClass schoolClass(const QString &id, SubjectAssignments assignments = {})
{
    // The id doubles as the name, so anything that names the class shows the id.
    return SchoolClass{.id = id, .name = id, .subjectAssignments = std::move(assignments)};
}

inline QList<Subject> subjects(const QStringList &ids)
{
    QList<Subject> result;
    for (const auto &id : ids)
        result.append(Subject{.id = id, .name = id, .periodsPerWeek = 3, .colorIndex = 0});
    return result;
}

inline QList<Teacher> teachers(const QStringList &ids)
{
    QList<Teacher> result;
    // Teachers carry no subjects or capacities; only their ids take part.
    for (const auto &id : ids)
        result.append(Teacher{.id = id, .name = id, .subjectIds = {}, .subjectCapacities = {}});
    return result;
}

inline bool isTeacherAt(const ClassTimetable &timetable, qsizetype day, qsizetype period,
                        const QString &teacherId)
{
    // The entries are indexed by day first, then by period.
    const TimetableEntry &entry = timetable.entries.at(day).at(period);
    return !entry.isEmpty() && entry.teacherId == teacherId;
}

// Periods of the teacher (or, with an empty id, of anyone) on each day.
inline std::vector<int> periodsPerDayOf(const ClassTimetable &timetable,
                                        const QString &teacherId = {})
{
    // There is one count per row, so a 5-day week gives 5 counts even when some are 0. An empty
    // teacherId counts every filled cell.
    std::vector<int> counts;
    for (const auto &row : timetable.entries) {
        int count = 0;
        for (const auto &entry : row)
            if (!entry.isEmpty() && (teacherId.isEmpty() || entry.teacherId == teacherId))
                ++count;
        counts.push_back(count);
    }
    return counts;
}

inline int placedPeriods(const ClassTimetable &timetable, const QString &teacherId = {})
{
    // For example, per-day counts {2, 0, 1} give 3.
    int total = 0;
    for (const int count : periodsPerDayOf(timetable, teacherId))
        total += count;
    return total;
}

// Names each case of a table after its `name` field.
template <typename Case> std::string caseName(const testing::TestParamInfo<Case> &info)
{
    // gtest accepts only letters, digits and underscores in a case name, so each table's name
    // field must keep to those.
    return info.param.name;
}

} // namespace fixtures
