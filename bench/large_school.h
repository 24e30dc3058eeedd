#pragma once

#include <timetable_slot.h>

#include <QDateTime>

// The large school of the benchmarks: 60 classes, 120 teachers, 15 subjects, a week of six days
// of ten periods, every class filling about 90 % of its week.
namespace large_school {

constexpr int classCount = 60;
constexpr int teacherCount = 120;
constexpr int subjectCount = 15;
constexpr int teachersPerSubject = teacherCount / subjectCount;
constexpr int days = 6;
constexpr int periodsPerDay = 10;
// About 90 % of the 60 cells of a week.
constexpr int periodsPerClass = 54;

inline QString subjectId(int s) { return QStringLiteral("subject-%1").arg(s); }
inline QString teacherId(int t) { return QStringLiteral("teacher-%1").arg(t); }

// The same large school on every run: class c takes 12 to 15 subjects, starting at subject c,
// each from one of that subject's eight teachers, sharing the week's periods among them.
inline TimetableSlot largeSchool()
{
    TimetableSlot slot{
        .id = QStringLiteral("slot-0"),
        .name = QStringLiteral("Large School"),
        .createdAt = QDateTime::currentDateTime(),
        .updatedAt = QDateTime::currentDateTime(),
        .school = School{.name = QStringLiteral("Large School"),
                         .numberOfDays = days,
                         .periodsPerDay = periodsPerDay,
                         .dayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}},
    };
    for (int s = 0; s < subjectCount; ++s)
        slot.subjects.append(Subject{.id = subjectId(s), .name = QStringLiteral("Subject %1").arg(s)});
    for (int t = 0; t < teacherCount; ++t) {
        const int s = t / teachersPerSubject;
        slot.teachers.append(Teacher{.id = teacherId(t),
                                     .name = QStringLiteral("Teacher %1").arg(t),
                                     .subjectIds = {subjectId(s)},
                                     .subjectCapacities = {{subjectId(s), 40}}});
    }
    for (int c = 0; c < classCount; ++c) {
        const int taken = 12 + c % 4;
        SchoolClass schoolClass{.id = QStringLiteral("class-%1").arg(c), .name = QStringLiteral("Class %1").arg(c)};
        for (int k = 0; k < taken; ++k) {
            const int s = (c + k) % subjectCount;
            const int periods = periodsPerClass / taken + (k < periodsPerClass % taken ? 1 : 0);
            const int t = s * teachersPerSubject + c % teachersPerSubject;
            schoolClass.subjectAssignments.insert(subjectId(s), {SubjectTeacherSlot{teacherId(t), periods}});
        }
        slot.classes.append(schoolClass);
    }
    return slot;
}

} // namespace large_school
