#pragma once

#include <timetable_slot.h>

#include <QDateTime>

// The large schools of the benchmarks: by default 60 classes, 120 teachers, 15 subjects, a week
// of six days of ten periods, every class filling about 90 % of its week; and the largest
// seen, 300 classes and 570 teachers in 33 days.
namespace large_school {

struct Shape
{
    int classes;
    int teachersPerSubject;
    int days;
    int periodsPerDay;
    int periodsPerClass;
};

constexpr int subjectCount = 15;
// About 90 % of the 60 cells of a week.
constexpr Shape sixtyClasses{
    .classes = 60, .teachersPerSubject = 8, .days = 6, .periodsPerDay = 10, .periodsPerClass = 54};
// Each teacher in about eight classes.
constexpr Shape threeHundredClasses{.classes = 300,
                                    .teachersPerSubject = 38,
                                    .days = 33,
                                    .periodsPerDay = 10,
                                    .periodsPerClass = 36};

constexpr int classCount = sixtyClasses.classes;
constexpr int teacherCount = subjectCount * sixtyClasses.teachersPerSubject;
constexpr int teachersPerSubject = sixtyClasses.teachersPerSubject;
constexpr int days = sixtyClasses.days;
constexpr int periodsPerDay = sixtyClasses.periodsPerDay;
constexpr int periodsPerClass = sixtyClasses.periodsPerClass;

inline QString subjectId(int s) { return QStringLiteral("subject-%1").arg(s); }
inline QString teacherId(int t) { return QStringLiteral("teacher-%1").arg(t); }

// The same school on every run: class c takes 12 to 15 subjects, starting at subject c, each
// from one of that subject's teachers, sharing the week's periods among them.
inline TimetableSlot largeSchool(const Shape &shape = sixtyClasses)
{
    TimetableSlot slot{
        .id = QStringLiteral("slot-0"),
        .name = QStringLiteral("Large School"),
        .createdAt = QDateTime::currentDateTime(),
        .updatedAt = QDateTime::currentDateTime(),
        .school = School{.name = QStringLiteral("Large School"),
                         .numberOfDays = shape.days,
                         .periodsPerDay = shape.periodsPerDay,
                         .dayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}},
    };
    for (int d = slot.school.dayNames.size(); d < shape.days; ++d)
        slot.school.dayNames.append(QStringLiteral("Day %1").arg(d + 1));
    for (int s = 0; s < subjectCount; ++s)
        slot.subjects.append(Subject{.id = subjectId(s), .name = QStringLiteral("Subject %1").arg(s)});
    for (int t = 0; t < subjectCount * shape.teachersPerSubject; ++t) {
        const int s = t / shape.teachersPerSubject;
        slot.teachers.append(Teacher{.id = teacherId(t),
                                     .name = QStringLiteral("Teacher %1").arg(t),
                                     .subjectIds = {subjectId(s)},
                                     .subjectCapacities = {{subjectId(s), 40}}});
    }
    for (int c = 0; c < shape.classes; ++c) {
        const int taken = 12 + c % 4;
        SchoolClass schoolClass{.id = QStringLiteral("class-%1").arg(c), .name = QStringLiteral("Class %1").arg(c)};
        for (int k = 0; k < taken; ++k) {
            const int s = (c + k) % subjectCount;
            const int periods =
                shape.periodsPerClass / taken + (k < shape.periodsPerClass % taken ? 1 : 0);
            const int t = s * shape.teachersPerSubject + c % shape.teachersPerSubject;
            schoolClass.subjectAssignments.insert(subjectId(s), {SubjectTeacherSlot{teacherId(t), periods}});
        }
        slot.classes.append(schoolClass);
    }
    return slot;
}

} // namespace large_school
