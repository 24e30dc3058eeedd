#include "school_class.h"
#include "teacher.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>

// Reading and writing teachers and classes whose maps hold n keys. Each benchmark reports the
// complexity that fits its times best over n; all of them should come out as N.

namespace {

QString keyOf(std::int64_t i)
{
    // As long as the random ids that the app gives subjects.
    return QStringLiteral("5f0c6d1e-0b7e-4d9a-9a51-%1").arg(i, 12, 10, QChar(u'0'));
}

QString teacherText(std::int64_t keys)
{
    OrderedMap<std::int64_t> capacities;
    for (std::int64_t i = 0; i < keys; ++i)
        capacities.insert(keyOf(i), i % 40 + 1);
    return Teacher::listToJson({Teacher{.id = QStringLiteral("t"),
                                        .name = QStringLiteral("Ann"),
                                        .subjectIds = {},
                                        .subjectCapacities = std::move(capacities)}});
}

QList<SchoolClass> classWith(std::int64_t keys)
{
    SubjectAssignments assignments;
    for (std::int64_t i = 0; i < keys; ++i)
        assignments.insert(
            keyOf(i), {SubjectTeacherSlot{.teacherId = QStringLiteral("t"), .periods = i % 5 + 1}});
    return {SchoolClass{.id = QStringLiteral("c"),
                        .name = QStringLiteral("7A"),
                        .subjectAssignments = std::move(assignments)}};
}

// 100 to 100,000 keys, with the complexity fitted over them.
void overKeyCounts(benchmark::internal::Benchmark *registered)
{
    registered->RangeMultiplier(10)
        ->Range(100, 100000)
        ->Unit(benchmark::kMillisecond)
        ->Complexity();
}

void BM_ReadTeacher(benchmark::State &state)
{
    const QString text = teacherText(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Teacher::listFromJson(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadTeacher)->Apply(overKeyCounts);

void BM_ReadClass(benchmark::State &state)
{
    const QString text = SchoolClass::listToJson(classWith(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SchoolClass::listFromJson(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadClass)->Apply(overKeyCounts);

void BM_WriteClass(benchmark::State &state)
{
    const QList<SchoolClass> classes = classWith(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(SchoolClass::listToJson(classes));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteClass)->Apply(overKeyCounts);

} // namespace

BENCHMARK_MAIN();
