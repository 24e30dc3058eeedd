#pragma once

#include <timetable_slot.h>

#include <QDateTime>

// The large school of the benchmarks: 60 classes, 120 teachers, 15 subjects, a week of six days
// of ten periods, every class filling about 90 % of its week.
namespace large_school {

constexpr int classCount = 60;
// Two teachers per class.
constexpr int teachersPerClass = 2;
constexpr int subjectCount = 15;
constexpr int days = 6;
constexpr int periodsPerDay = 10;
// About 90 % of the 60 cells of a week.
constexpr int periodsPerClass = 54;

inline QString subjectId(int s) { return QStringLiteral("subject-%1").arg(s); }
inline QString teacherId(int t) { return QStringLiteral("teacher-%1").arg(t); }

// The same large school on every run: class c takes 12 to 15 subjects, starting at subject c,
// each from one of that subject's teachers (eight of 120 with 60 classes), sharing the week's
// periods among them. Other class counts scale the teachers with the classes.
inline TimetableSlot largeSchool(int classes = classCount)
{
    const int teacherCount = classes * teachersPerClass;
    const int teachersPerSubject = teacherCount / subjectCount;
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
    for (int c = 0; c < classes; ++c) {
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

// The size of a benchmark school. Class c takes 12 to 15 subjects starting at subject c, shares
// its periods among them, and the first of its subjects is split between two teachers; the
// teachers of a subject take its classes in turn.
struct SchoolShape
{
    int classes;
    int subjects;
    int teachersPerSubject;
    int days;
    int periodsPerDay;
    // Periods of class c: `periodsPerClass`, one fewer for `shortClassesInTen` of every ten.
    int periodsPerClass;
    int shortClassesInTen;
};

// About 90 % of the 60 cells of a week.
constexpr SchoolShape kLargeSchool{.classes = 60,
                                   .subjects = 15,
                                   .teachersPerSubject = 8,
                                   .days = 6,
                                   .periodsPerDay = 10,
                                   .periodsPerClass = 54,
                                   .shortClassesInTen = 0};

// The largest schools seen: 300 classes with about 10,700 periods in 33 days of 10 periods,
// each teacher in about eight classes.
constexpr SchoolShape kLargestSchool{.classes = 300,
                                     .subjects = 15,
                                     .teachersPerSubject = 38,
                                     .days = 33,
                                     .periodsPerDay = 10,
                                     .periodsPerClass = 36,
                                     .shortClassesInTen = 3};

struct BenchSchool
{
    School school;
    QList<Subject> subjects;
    QList<Teacher> teachers;
    QList<SchoolClass> classes;
};

// Deterministic, so that every run measures the same school.
inline BenchSchool schoolOf(const SchoolShape &shape)
{
    BenchSchool data;
    data.school.name = QStringLiteral("Benchmark School");
    data.school.numberOfDays = shape.days;
    data.school.periodsPerDay = shape.periodsPerDay;
    data.school.dayNames.clear();
    for (int d = 0; d < shape.days; ++d)
        data.school.dayNames.append(QStringLiteral("Day %1").arg(d + 1));

    for (int s = 0; s < shape.subjects; ++s)
        data.subjects.append(Subject{.id = QStringLiteral("subject-%1").arg(s),
                                     .name = QStringLiteral("S%1").arg(s),
                                     .periodsPerWeek = 3,
                                     .colorIndex = s});
    for (int t = 0; t < shape.subjects * shape.teachersPerSubject; ++t)
        data.teachers.append(Teacher{.id = QStringLiteral("teacher-%1").arg(t),
                                     .name = QStringLiteral("T%1").arg(t),
                                     .subjectIds = {},
                                     .subjectCapacities = {}});

    const auto teacherId = [&](int subject, int slot) {
        return QStringLiteral("teacher-%1")
            .arg(subject * shape.teachersPerSubject + slot % shape.teachersPerSubject);
    };
    for (int c = 0; c < shape.classes; ++c) {
        const int shareCount = 12 + c % 4;
        const int total = shape.periodsPerClass - (c % 10 < shape.shortClassesInTen ? 1 : 0);
        SubjectAssignments assignments;
        for (int i = 0; i < shareCount; ++i) {
            const int subject = (c + i) % shape.subjects;
            const int periods = total / shareCount + (i < total % shareCount ? 1 : 0);
            QList<SubjectTeacherSlot> slots;
            if (i == 0) {
                slots.append(SubjectTeacherSlot{.teacherId = teacherId(subject, c),
                                                .periods = periods - periods / 2});
                slots.append(SubjectTeacherSlot{.teacherId = teacherId(subject, c + 1),
                                                .periods = periods / 2});
            } else {
                slots.append(
                    SubjectTeacherSlot{.teacherId = teacherId(subject, c), .periods = periods});
            }
            assignments.insert(data.subjects[subject].id, slots);
        }
        data.classes.append(SchoolClass{.id = QStringLiteral("class-%1").arg(c),
                                        .name = QStringLiteral("Class %1").arg(c),
                                        .subjectAssignments = assignments});
    }
    return data;
}

// The school as the saved timetable slot-0, without timetables.
inline TimetableSlot slotOf(const BenchSchool &data, const QString &name)
{
    return TimetableSlot{.id = QStringLiteral("slot-0"),
                         .name = name,
                         .createdAt = QDateTime::currentDateTime(),
                         .updatedAt = QDateTime::currentDateTime(),
                         .school = data.school,
                         .classes = data.classes,
                         .subjects = data.subjects,
                         .teachers = data.teachers};
}

} // namespace large_school
