// The print and export work of a large school, without the settle delay, the print dialog and
// the share: the full timetable's PDF and one class's workbook. And how long the UI thread is
// kept from its events, at most, while the largest school is printed through the service.

#include "await_task.h"
#include "export_fixtures.h"
#include "print_recorder.h"

#include <printed_document.h>
#include <printed_views.h>
#include <screenshot_controller.h>
#include <timetable_export_service.h>
#include <timetable_lookups.h>
#include <timetable_workbook.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

const QSize kWindow(1280, 720);

CapturedView captureFullTimetable(const export_fixtures::SchoolData &data,
                                  const QList<ClassTimetablePair> &rows)
{
    const TimetableLookups lookups(data.subjects, data.teachers);
    return CapturedView(PrintedViews::fullView(rows, data.school, lookups), kWindow, 2.0,
                        PrintedDocument::smallestTextPixels(kWindow.width()));
}

void BM_FullTimetablePdf(benchmark::State &state)
{
    const export_fixtures::SchoolData data = export_fixtures::largeSchool();
    const QList<ClassTimetablePair> rows = data.pairs();
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintedDocument::pdf(captureFullTimetable(data, rows)));
}
BENCHMARK(BM_FullTimetablePdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest time, in milliseconds, that the UI thread goes without running its events while
// `work` runs in its event loop: a timer asks for them every 2 ms.
template <typename Work> double longestUiBlock(Work &&work)
{
    QElapsedTimer sinceLast;
    qint64 blocked = 0;
    QTimer heartbeat;
    heartbeat.setInterval(2);
    QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
        blocked = std::max(blocked, sinceLast.nsecsElapsed());
        sinceLast.restart();
    });
    sinceLast.start();
    heartbeat.start();
    work();
    return blocked / 1e6;
}

// The longest the UI thread waits for its events over `duration` with nothing else to do.
double idleUiBlock(std::chrono::milliseconds duration)
{
    return longestUiBlock([duration] {
        QEventLoop loop;
        QTimer::singleShot(duration, &loop, &QEventLoop::quit);
        loop.exec();
    });
}

// What the machine's load alone costs the UI thread when it has nothing else to do, against
// which the print's figure below is read.
void BM_IdleWindowBaseline(benchmark::State &state)
{
    double longest = 0.0;
    for (auto _ : state)
        longest = std::max(longest, idleUiBlock(std::chrono::milliseconds(2000)));
    state.counters["max_ui_block_ms"] = longest;
}
BENCHMARK(BM_IdleWindowBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The whole print of 300 classes in a 33-day week through the service, its print dialog
// answering at once: max_ui_block_ms is the longest the UI thread waited for its events, and
// idle_ui_block_ms the longest beside an idle window just before each print, so that the
// machine's load in this very run can be told from the print's own share.
void BM_HugeSchoolPrintKeepsTheWindowResponsive(benchmark::State &state)
{
    const export_fixtures::SchoolData data = export_fixtures::hugeSchool();
    PrintRecorder printer(kWindow);
    double longest = 0.0;
    double idle = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        idle = std::max(idle, idleUiBlock(std::chrono::milliseconds(2000)));
        state.ResumeTiming();
        longest = std::max(longest, longestUiBlock([&] {
                               awaitTask(TimetableExportService::printFullTimetable(
                                   data.pairs(), data.school, data.subjects, data.teachers));
                           }));
    }
    state.counters["max_ui_block_ms"] = longest;
    state.counters["idle_ui_block_ms"] = idle;
    state.counters["above_idle_ms"] = longest - idle;
}
BENCHMARK(BM_HugeSchoolPrintKeepsTheWindowResponsive)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Laying the view out, without rendering or encoding it.
void BM_FullTimetableLayout(benchmark::State &state)
{
    const export_fixtures::SchoolData data = export_fixtures::largeSchool();
    const QList<ClassTimetablePair> rows = data.pairs();
    for (auto _ : state)
        benchmark::DoNotOptimize(captureFullTimetable(data, rows).cutLines().size());
}
BENCHMARK(BM_FullTimetableLayout)->Unit(benchmark::kMillisecond);

void BM_ClassWorkbook(benchmark::State &state)
{
    const export_fixtures::SchoolData data = export_fixtures::largeSchool();
    const QTemporaryDir scratch;
    for (auto _ : state) {
        const TimetableLookups lookups(data.subjects, data.teachers);
        benchmark::DoNotOptimize(TimetableWorkbook::build(data.school, data.classes[0], lookups,
                                                          data.timetables[0], scratch.path()));
    }
}
BENCHMARK(BM_ClassWorkbook)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
