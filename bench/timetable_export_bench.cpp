// The print and export work of a large school, without the settle delay, the print dialog and
// the share: the full timetable's PDF and one class's workbook.

#include "export_fixtures.h"

#include <printed_document.h>
#include <printed_views.h>
#include <screenshot_controller.h>
#include <timetable_lookups.h>
#include <timetable_workbook.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

const QSize kWindow(1280, 720);

CapturedView captureFullTimetable(const export_fixtures::SchoolData &data,
                                  const QList<ClassTimetablePair> &rows)
{
    const TimetableLookups lookups(data.subjects, data.teachers);
    return CapturedView(PrintedViews::fullView(rows, data.school, lookups), kWindow, 2.0);
}

void BM_FullTimetablePdf(benchmark::State &state)
{
    const export_fixtures::SchoolData data = export_fixtures::largeSchool();
    const QList<ClassTimetablePair> rows = data.pairs();
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintedDocument::pdf(captureFullTimetable(data, rows)));
}
BENCHMARK(BM_FullTimetablePdf)->Unit(benchmark::kMillisecond);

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
