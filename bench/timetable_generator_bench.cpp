#include "timetable_generator.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>

namespace {

constexpr int kClasses = 60;
constexpr int kSubjects = 15;
constexpr int kTeachersPerSubject = 8;
constexpr int kDays = 6;
constexpr int kPeriodsPerDay = 10;
// About 90 % of the 60 cells of a week.
constexpr int kPeriodsPerClass = 54;

struct LargeSchool
{
    School school;
    QList<Subject> subjects;
    QList<Teacher> teachers;
    QList<SchoolClass> classes;
};

QString teacherId(int subject, int slot)
{
    return QStringLiteral("teacher-%1")
        .arg(subject * kTeachersPerSubject + slot % kTeachersPerSubject);
}

// Deterministic: class c takes 12 to 15 subjects starting at subject c, shares 54 periods among
// them, and the first of its subjects is split between two teachers.
LargeSchool largeSchool()
{
    LargeSchool data;
    data.school.name = QStringLiteral("Benchmark School");
    data.school.numberOfDays = kDays;
    data.school.periodsPerDay = kPeriodsPerDay;
    data.school.dayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

    for (int s = 0; s < kSubjects; ++s)
        data.subjects.append(Subject{.id = QStringLiteral("subject-%1").arg(s),
                                     .name = QStringLiteral("S%1").arg(s),
                                     .periodsPerWeek = 3,
                                     .colorIndex = s});
    for (int t = 0; t < kSubjects * kTeachersPerSubject; ++t)
        data.teachers.append(Teacher{.id = QStringLiteral("teacher-%1").arg(t),
                                     .name = QStringLiteral("T%1").arg(t),
                                     .subjectIds = {},
                                     .subjectCapacities = {}});

    for (int c = 0; c < kClasses; ++c) {
        const int shareCount = 12 + c % 4;
        SubjectAssignments assignments;
        for (int i = 0; i < shareCount; ++i) {
            const int subject = (c + i) % kSubjects;
            const int periods =
                kPeriodsPerClass / shareCount + (i < kPeriodsPerClass % shareCount ? 1 : 0);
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

void BM_GenerateLargeSchool(benchmark::State &state)
{
    const LargeSchool data = largeSchool();
    for (auto _ : state) {
        const auto result =
            TimetableGenerator::generate(data.classes, data.school, data.subjects, data.teachers);
        benchmark::DoNotOptimize(result.constData());
    }

    std::int64_t placed = 0;
    for (const auto &timetable :
         TimetableGenerator::generate(data.classes, data.school, data.subjects, data.teachers))
        for (const auto &row : timetable.entries)
            for (const auto &entry : row)
                placed += entry.isEmpty() ? 0 : 1;
    // Shows how much of the 60 × 54 requested periods one run places.
    state.counters["placed"] = double(placed);
}
BENCHMARK(BM_GenerateLargeSchool)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
