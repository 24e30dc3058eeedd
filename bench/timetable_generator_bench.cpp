/*
 * Times the timetable generator on the large and the largest school shapes. Each benchmark hands
 * its shape to one shared routine, which builds the school once, generates timetables in the timed
 * loop, then compares the periods the classes ask for with the cells that one further run fills.
 */
#include "large_school.h"
#include "timetable_generator.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>

#include <cstdint>

namespace {

using large_school::BenchSchool;
using large_school::SchoolShape;
using large_school::schoolOf;

void generateSchool(benchmark::State &state, const SchoolShape &shape)
{
    const BenchSchool data = schoolOf(shape);
    for (auto _ : state) {
        const auto result =
            TimetableGenerator::generate(data.classes, data.school, data.subjects, data.teachers);
        benchmark::DoNotOptimize(result.constData());
    }

    // Each assignment slot asks for slot.periods periods, so a class with two slots of 3 and 2
    // periods adds 5.
    std::int64_t requested = 0;
    for (const auto &schoolClass : data.classes)
        for (const auto &[subjectId, slots] : schoolClass.subjectAssignments)
            for (const auto &slot : slots)
                requested += slot.periods;
    std::int64_t placed = 0;
    // This run comes after the loop, outside the timed part, so counting cells adds nothing to the
    // measured time.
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
    generateSchool(state, large_school::kLargeSchool);
}
BENCHMARK(BM_GenerateLargeSchool)->Unit(benchmark::kMillisecond);

void BM_GenerateLargestSchool(benchmark::State &state)
{
    generateSchool(state, large_school::kLargestSchool);
}
BENCHMARK(BM_GenerateLargestSchool)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
