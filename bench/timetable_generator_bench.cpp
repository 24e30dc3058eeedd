#include "timetable_generator.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>

#include <cstdint>

namespace {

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
BenchSchool schoolOf(const SchoolShape &shape)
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

void generateSchool(benchmark::State &state, const SchoolShape &shape)
{
    const BenchSchool data = schoolOf(shape);
    for (auto _ : state) {
        const auto result =
            TimetableGenerator::generate(data.classes, data.school, data.subjects, data.teachers);
        benchmark::DoNotOptimize(result.constData());
    }

    std::int64_t requested = 0;
    for (const auto &schoolClass : data.classes)
        for (const auto &[subjectId, slots] : schoolClass.subjectAssignments)
            for (const auto &slot : slots)
                requested += slot.periods;
    std::int64_t placed = 0;
    for (const auto &timetable :
         TimetableGenerator::generate(data.classes, data.school, data.subjects, data.teachers))
        for (const auto &row : timetable.entries)
            for (const auto &entry : row)
                placed += entry.isEmpty() ? 0 : 1;
    // Shows how much of what the classes ask for one run places.
    state.counters["requested"] = double(requested);
    state.counters["placed"] = double(placed);
}

void BM_GenerateLargeSchool(benchmark::State &state)
{
    generateSchool(state, kLargeSchool);
}
BENCHMARK(BM_GenerateLargeSchool)->Unit(benchmark::kMillisecond);

void BM_GenerateLargestSchool(benchmark::State &state)
{
    generateSchool(state, kLargestSchool);
}
BENCHMARK(BM_GenerateLargestSchool)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
