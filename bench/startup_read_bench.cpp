// Reading the largest realistic data file at start: five saved timetables of the 300-class
// school, from the file to the working copy, as the school holder's first load does it.
//
//   startup_read_bench --write-store=FILE    writes that file and exits
//   startup_read_bench --store=FILE [...]    measures reading it (Google Benchmark flags follow)
//
// Without --store the file is written by a process of its own first, so that the peak memory
// counter of the measuring process counts the reading only. bench/startup_read_bench.py runs
// both beside Python's json.load of the same file.

#include "large_school.h"

#include <key_value_store.h>
#include <school_provider.h>
#include <timetable_generator.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kSlots = 5;
QString g_storePath;

void writeLargestStore(const QString &path)
{
    const large_school::BenchSchool data = large_school::schoolOf(large_school::kLargestSchool);
    const QList<ClassTimetable> timetables =
        TimetableGenerator::generate(data.classes, data.school, data.subjects, data.teachers);
    QList<TimetableSlot> slots;
    for (int i = 0; i < kSlots; ++i)
        slots.append(TimetableSlot{
            .id = QStringLiteral("slot-%1").arg(i),
            .name = QStringLiteral("Largest School %1").arg(i + 1),
            .createdAt = QDateTime::currentDateTime(),
            .updatedAt = QDateTime::currentDateTime(),
            .school = data.school,
            .classes = data.classes,
            .subjects = data.subjects,
            .teachers = data.teachers,
            .timetables = timetables,
        });
    KeyValueStore store(path);
    QCoro::waitFor(store.setStrings({{QStringLiteral("slots"), TimetableSlot::listToJson(slots)},
                                     {QStringLiteral("activeSlotId"), slots.first().id}}));
}

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The time is that of the read: from the file to the working copy, when the window can show it.
// The holder then prepares its first save on the store's writing thread, which is timed apart
// (worker_prepare_ms); the peak memory counts both.
void BM_ReadLargestFileAtStart(benchmark::State &state)
{
    qsizetype entries = 0;
    double preparing = 0;
    for (auto _ : state) {
        auto store = std::make_shared<KeyValueStore>(g_storePath);
        auto provider = SchoolProvider::create(store);
        QCoro::waitFor(provider->loadData());
        entries = 0;
        for (const TimetableSlot &slot : provider->slots())
            for (const ClassTimetable &timetable : slot.timetables)
                for (const auto &row : timetable.entries)
                    entries += row.size();
        benchmark::DoNotOptimize(entries);

        state.PauseTiming();
        QElapsedTimer prepare;
        prepare.start();
        store->finishWrites();
        preparing = double(prepare.nsecsElapsed()) / 1e6;
        provider.reset();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["file_mb"] = double(QFileInfo(g_storePath).size()) / 1e6;
    state.counters["entries"] = double(entries);
    state.counters["worker_prepare_ms"] = preparing;
    state.counters["peak_rss_mb"] = peakResidentMegabytes();
}
BENCHMARK(BM_ReadLargestFileAtStart)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write-store=", 14) == 0) {
            writeLargestStore(QString::fromLocal8Bit(argv[i] + 14));
            return 0;
        }
    }

    QTemporaryDir dir;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--store=", 8) == 0)
            g_storePath = QString::fromLocal8Bit(argv[i] + 8);
    if (g_storePath.isEmpty()) {
        g_storePath = dir.filePath(QStringLiteral("preferences.json"));
        if (QProcess::execute(QCoreApplication::applicationFilePath(),
                              {QStringLiteral("--write-store=") + g_storePath}) != 0) {
            std::fprintf(stderr, "could not write the benchmark's data file\n");
            return 1;
        }
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
