#pragma once

#include <timetable_slot.h>

// A small school whose every cell the tests know: three subjects (one more is referred to but
// not listed), two teachers (one more likewise), and class 7A's week of three days, the last
// one short.
namespace samples {

inline const QString maths = QStringLiteral("s-maths");
inline const QString english = QStringLiteral("s-english");
inline const QString art = QStringLiteral("s-art");
inline const QString goneSubject = QStringLiteral("s-gone");
inline const QString ada = QStringLiteral("t-ada");
inline const QString bo = QStringLiteral("t-bo");
inline const QString goneTeacher = QStringLiteral("t-gone");

inline QList<Subject> subjects()
{
    return {Subject{.id = maths, .name = QStringLiteral("Maths"), .colorIndex = 0},
            Subject{.id = english, .name = QStringLiteral("English"), .colorIndex = 1},
            Subject{.id = art, .name = QStringLiteral("Art"), .colorIndex = 2}};
}

inline QList<Teacher> teachers()
{
    return {Teacher{.id = ada, .name = QStringLiteral("Ada")},
            Teacher{.id = bo, .name = QStringLiteral("Bo")}};
}

inline SchoolClass class7A()
{
    return SchoolClass{.id = QStringLiteral("c-7a"),
                       .name = QStringLiteral("7A"),
                       .subjectAssignments = {{maths, {{ada, 3}}},
                                              {english, {{bo, 2}, {ada, 1}}},
                                              {goneSubject, {{bo, 1}}},
                                              {art, {{bo, 2}}}}};
}

inline ClassTimetable week7A()
{
    const auto at = [](int d, int p, const QString &s, const QString &t) {
        return TimetableEntry{.day = d, .period = p, .subjectId = s, .teacherId = t};
    };
    return ClassTimetable{
        .classId = QStringLiteral("c-7a"),
        .entries = {
            {at(0, 0, maths, ada), at(0, 1, english, bo), TimetableEntry{.day = 0, .period = 2}},
            {at(1, 0, maths, ada), at(1, 1, goneSubject, bo), at(1, 2, english, goneTeacher)},
            {at(2, 0, maths, ada)}}};
}

// Two day names for a week of three days and a five-day set-up.
inline School school(std::int64_t periodsPerDay = 3)
{
    return School{.name = QStringLiteral("Hillside"),
                  .numberOfDays = 5,
                  .periodsPerDay = periodsPerDay,
                  .dayNames = {QStringLiteral("Mon"), QStringLiteral("Tue")}};
}

inline TimetableSlot slot(std::int64_t periodsPerDay = 3)
{
    return TimetableSlot{.school = school(periodsPerDay),
                         .classes = {class7A()},
                         .subjects = subjects(),
                         .teachers = teachers(),
                         .timetables = {week7A()}};
}

} // namespace samples

namespace samples {

// n classes "Class 1".., each with a one-day week of its own: period 1 Maths with Ada, and
// period 2 English with Bo in every class but the first, whose second period is free.
inline TimetableSlot classes(int n)
{
    TimetableSlot slot{.school = school(2), .subjects = subjects(), .teachers = teachers()};
    for (int c = 1; c <= n; ++c) {
        const QString id = QStringLiteral("c-%1").arg(c);
        slot.classes.append(SchoolClass{.id = id, .name = QStringLiteral("Class %1").arg(c)});
        TimetableEntry second{.day = 0, .period = 1};
        if (c > 1)
            second = TimetableEntry{.day = 0, .period = 1, .subjectId = english, .teacherId = bo};
        slot.timetables.append(ClassTimetable{
            .classId = id,
            .entries = {
                {TimetableEntry{.day = 0, .period = 0, .subjectId = maths, .teacherId = ada},
                 second}}});
    }
    return slot;
}

} // namespace samples

namespace samples {

// Ada's and Bo's weeks over three classes, one of them unlisted, in a set-up of three days of
// two periods with two day names. Class "B2" comes after "b1" in the list and takes Ada's
// Monday period 2 from it; b1's week runs a day and a period longer than the set-up.
inline TimetableSlot teacherWeeks()
{
    const auto at = [](int d, int p, const QString &s, const QString &t) {
        return TimetableEntry{.day = d, .period = p, .subjectId = s, .teacherId = t};
    };
    const auto free = [](int d, int p) { return TimetableEntry{.day = d, .period = p}; };
    TimetableSlot slot{
        .school = School{.name = QStringLiteral("Hillside"),
                         .numberOfDays = 3,
                         .periodsPerDay = 2,
                         .dayNames = {QStringLiteral("Mon"), QStringLiteral("Tue")}},
        .classes = {SchoolClass{.id = QStringLiteral("c-b1"), .name = QStringLiteral("b1")},
                    SchoolClass{.id = QStringLiteral("c-B2"), .name = QStringLiteral("B2")}},
        .subjects = subjects(),
        .teachers = teachers()};
    slot.timetables = {
        ClassTimetable{
            .classId = QStringLiteral("c-b1"),
            .entries = {{at(0, 0, maths, ada), at(0, 1, english, ada), at(0, 2, maths, ada)},
                        {free(1, 0), at(1, 1, art, bo)},
                        {at(2, 0, maths, ada)},
                        {at(3, 0, maths, ada)}}},
        ClassTimetable{.classId = QStringLiteral("c-B2"),
                       .entries = {{at(0, 0, art, bo), at(0, 1, maths, ada)}}},
        ClassTimetable{.classId = QStringLiteral("c-x"),
                       .entries = {{free(0, 0), free(0, 1)},
                                   {free(1, 0), free(1, 1)},
                                   {free(2, 0), at(2, 1, goneSubject, ada)}}},
    };
    return slot;
}

} // namespace samples

namespace samples {

// A school too large for any window: n classes whose weeks of the given days and periods are
// full, lessons of the three subjects in turn, Ada and Bo teaching alternately.
inline TimetableSlot largeSchool(int n, int days, int periods)
{
    TimetableSlot slot{.school = School{.name = QStringLiteral("Large"),
                                        .numberOfDays = days,
                                        .periodsPerDay = periods},
                       .subjects = subjects(),
                       .teachers = teachers()};
    const QList<Subject> taught = subjects();
    slot.school.dayNames.clear();
    for (int d = 0; d < days; ++d)
        slot.school.dayNames.append(QStringLiteral("Day %1").arg(d + 1));
    for (int c = 0; c < n; ++c) {
        const QString id = QStringLiteral("c-%1").arg(c);
        slot.classes.append(SchoolClass{.id = id, .name = QStringLiteral("Class %1").arg(c + 1)});
        ClassTimetable week{.classId = id};
        for (int d = 0; d < days; ++d) {
            QList<TimetableEntry> day;
            for (int p = 0; p < periods; ++p)
                day.append(TimetableEntry{.day = d,
                                          .period = p,
                                          .subjectId = taught.at((c + d + p) % taught.size()).id,
                                          .teacherId = (d + p) % 2 ? ada : bo});
            week.entries.append(day);
        }
        slot.timetables.append(week);
    }
    return slot;
}

} // namespace samples
