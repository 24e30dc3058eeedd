#include "large_school.h"

#include <key_value_store.h>
#include <school_provider.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

// Reaches the holder's save directly: every public edit would also change what is saved.
class SchoolProviderProbe
{
public:
    static QCoro::Task<> save(SchoolProvider &provider) { return provider._save(); }
};

namespace {

using large_school::largeSchool;

// A holder whose store has five full slots of the large school, the first one active.
struct Setup
{
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<SchoolProvider> provider;

    Setup()
        : path(dir.filePath(QStringLiteral("store.json")))
    {
        auto store = std::make_shared<KeyValueStore>(path);
        auto generating = SchoolProvider::create(store, SchoolProviderSettings{.generationPause = {}});
        QCoro::waitFor(store->setString(QStringLiteral("slots"), TimetableSlot::listToJson({largeSchool()})));
        QCoro::waitFor(generating->loadData());
        QCoro::waitFor(generating->generateTimetable());

        const TimetableSlot full = *generating->activeSlot();
        QList<TimetableSlot> five;
        for (int i = 0; i < 5; ++i) {
            TimetableSlot copy = full;
            copy.id = QStringLiteral("slot-%1").arg(i);
            five.append(copy);
        }
        QCoro::waitFor(store->setString(QStringLiteral("slots"), TimetableSlot::listToJson(five)));
        QCoro::waitFor(store->setString(QStringLiteral("activeSlotId"), five.first().id));
        provider = SchoolProvider::create(std::make_shared<KeyValueStore>(path));
        QCoro::waitFor(provider->loadData());
    }
};

void BM_SaveFiveFullSlots(benchmark::State &state)
{
    Setup setup;
    for (auto _ : state)
        QCoro::waitFor(SchoolProviderProbe::save(*setup.provider));
    state.counters["store_file_bytes"] = double(QFileInfo(setup.path).size());
    state.counters["slots"] = double(setup.provider->slots().size());
    state.counters["timetables"] = double(setup.provider->timetables().size());
}
BENCHMARK(BM_SaveFiveFullSlots)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The size of the school's cloud document, generated timetables included, as the cloud counts
// it against its 1 MiB limit, for growing numbers of classes; the counter shows where a school
// stops fitting.
void BM_CloudDocumentSize(benchmark::State &state)
{
    const int classes = int(state.range(0));
    const QTemporaryDir dir;
    const auto store = std::make_shared<KeyValueStore>(dir.filePath(QStringLiteral("store.json")));
    QCoro::waitFor(store->setString(QStringLiteral("slots"), TimetableSlot::listToJson({largeSchool(classes)})));
    const auto provider = SchoolProvider::create(store, SchoolProviderSettings{.generationPause = {}});
    QCoro::waitFor(provider->loadData());
    QCoro::waitFor(provider->generateTimetable());
    const TimetableSlot slot = *provider->activeSlot();
    const QString uid = QStringLiteral("0123456789abcdefghijklmnopqr");
    qint64 bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = FirebaseService::slotDocumentSize(uid, slot));
    state.counters["classes"] = double(classes);
    state.counters["timetables"] = double(slot.timetables.size());
    state.counters["cloud_document_bytes"] = double(bytes);
    state.counters["fits"] = bytes <= SchoolProvider::maxCloudDocumentBytes ? 1 : 0;
}
BENCHMARK(BM_CloudDocumentSize)->DenseRange(60, 220, 20)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
