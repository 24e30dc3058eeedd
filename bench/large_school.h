#pragma once

#include <timetable_slot.h>

#include <QDateTime>
#include <QStringList>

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

// The shape of a benchmark school. Class c takes 12 to 15 subjects, starting at subject c, each
// from one of that subject's teachers, sharing the class's periods among them.
struct Shape
{
    QString name;
    int classes;
    int subjects;
    int teachersPerSubject;
    QStringList dayNames;
    int periodsPerDay;
    int periodsPerClass;
};

// The same school on every run.
inline TimetableSlot schoolOf(const Shape &shape)
{
    TimetableSlot slot{
        .id = QStringLiteral("slot-0"),
        .name = shape.name,
        .createdAt = QDateTime::currentDateTime(),
        .updatedAt = QDateTime::currentDateTime(),
        .school = School{.name = shape.name,
                         .numberOfDays = shape.dayNames.size(),
                         .periodsPerDay = shape.periodsPerDay,
                         .dayNames = shape.dayNames},
    };
    for (int s = 0; s < shape.subjects; ++s)
        slot.subjects.append(Subject{.id = subjectId(s), .name = QStringLiteral("Subject %1").arg(s)});
    for (int t = 0; t < shape.subjects * shape.teachersPerSubject; ++t) {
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
            const int s = (c + k) % shape.subjects;
            const int periods = shape.periodsPerClass / taken + (k < shape.periodsPerClass % taken ? 1 : 0);
            const int t = s * shape.teachersPerSubject + c % shape.teachersPerSubject;
            schoolClass.subjectAssignments.insert(subjectId(s), {SubjectTeacherSlot{teacherId(t), periods}});
        }
        slot.classes.append(schoolClass);
    }
    return slot;
}

// The large school: eight teachers a subject, six days.
inline TimetableSlot largeSchool()
{
    return schoolOf(Shape{.name = QStringLiteral("Large School"),
                          .classes = classCount,
                          .subjects = subjectCount,
                          .teachersPerSubject = teachersPerSubject,
                          .dayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
                          .periodsPerDay = periodsPerDay,
                          .periodsPerClass = periodsPerClass});
}

// The largest schools seen: 300 classes in 33 days of 10 periods, 38 teachers a subject, about
// 36 periods a class.
inline TimetableSlot largestSchool()
{
    QStringList dayNames;
    for (int d = 0; d < 33; ++d)
        dayNames.append(QStringLiteral("Day %1").arg(d + 1));
    return schoolOf(Shape{.name = QStringLiteral("Largest School"),
                          .classes = 300,
                          .subjects = subjectCount,
                          .teachersPerSubject = 38,
                          .dayNames = dayNames,
                          .periodsPerDay = periodsPerDay,
                          .periodsPerClass = 36});
}

} // namespace large_school
