#include "large_school.h"

#include <key_value_store.h>
#include <school_provider.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

// Reaches the holder's save directly: every public edit would also change what is saved.
class SchoolProviderProbe
{
public:
    static QCoro::Task<> save(SchoolProvider &provider) { return provider._save(); }
};

namespace {

using large_school::largeSchool;

// The 300-class school of 33 days, before generation.
TimetableSlot largestSchool()
{
    const large_school::BenchSchool data = large_school::schoolOf(large_school::kLargestSchool);
    return TimetableSlot{.id = QStringLiteral("slot-0"),
                         .name = QStringLiteral("Largest School"),
                         .createdAt = QDateTime::currentDateTime(),
                         .updatedAt = QDateTime::currentDateTime(),
                         .school = data.school,
                         .classes = data.classes,
                         .subjects = data.subjects,
                         .teachers = data.teachers};
}

// A holder whose store has five full slots of the given school, the first one active.
struct Setup
{
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<SchoolProvider> provider;

    explicit Setup(const TimetableSlot &school)
        : path(dir.filePath(QStringLiteral("store.json")))
    {
        auto store = std::make_shared<KeyValueStore>(path);
        auto generating = SchoolProvider::create(store, SchoolProviderSettings{.generationPause = {}});
        QCoro::waitFor(store->setString(QStringLiteral("slots"), TimetableSlot::listToJson({school})));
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
        auto measured = std::make_shared<KeyValueStore>(path);
        provider = SchoolProvider::create(measured);
        QCoro::waitFor(provider->loadData());
        // The holder prepares its first save after loading; a save is measured once that is done.
        measured->finishWrites();
    }
};

// The longest time the event loop went without turning while it ran: how long the UI thread was
// blocked in one go.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            m_longest = std::max(m_longest, m_sinceLast.nsecsElapsed());
            m_sinceLast.restart();
        });
        m_sinceLast.start();
        m_timer.start();
    }
    double longestMilliseconds() const { return double(m_longest) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longest = 0;
};

// The longest stall of the event loop over a window of the given length in which the program
// does nothing: what the machine itself costs the UI thread, to set the save's stalls against.
double idleStallMilliseconds(qint64 windowMilliseconds)
{
    const StallMeter meter;
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(windowMilliseconds), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return meter.longestMilliseconds();
}

// A save from the call to the file on the disk, and how long the UI thread was blocked by it:
// the call itself and the longest stall of the event loop while the save completes; beside them
// the longest stall of an idle window as long as the save, measured the same way in between.
void saveFiveSlots(benchmark::State &state, const TimetableSlot &school)
{
    Setup setup(school);
    double longestCall = 0;
    double longestStall = 0;
    double longestIdleStall = 0;
    for (auto _ : state) {
        QElapsedTimer call;
        call.start();
        QCoro::Task<> save = SchoolProviderProbe::save(*setup.provider);
        longestCall = std::max(longestCall, double(call.nsecsElapsed()) / 1e6);
        {
            const StallMeter meter;
            QCoro::waitFor(std::move(save));
            longestStall = std::max(longestStall, meter.longestMilliseconds());
        }
        const qint64 saveMilliseconds = call.elapsed();
        state.PauseTiming();
        longestIdleStall = std::max(longestIdleStall, idleStallMilliseconds(saveMilliseconds));
        state.ResumeTiming();
    }
    state.counters["ui_call_ms_max"] = longestCall;
    state.counters["ui_stall_ms_max"] = longestStall;
    state.counters["ui_idle_stall_ms_max"] = longestIdleStall;
    state.counters["store_file_bytes"] = double(QFileInfo(setup.path).size());
    state.counters["slots"] = double(setup.provider->slots().size());
    state.counters["timetables"] = double(setup.provider->timetables().size());
}

void BM_SaveFiveFullSlots(benchmark::State &state)
{
    saveFiveSlots(state, largeSchool());
}
BENCHMARK(BM_SaveFiveFullSlots)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SaveFiveLargestSlots(benchmark::State &state)
{
    saveFiveSlots(state, largestSchool());
}
BENCHMARK(BM_SaveFiveLargestSlots)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The yardstick: writing the same bytes once to a new file and syncing it, with nothing encoded.
void BM_PlainWriteOfTheLargestFile(benchmark::State &state)
{
    Setup setup(largestSchool());
    QFile stored(setup.path);
    if (!stored.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the store file cannot be read");
        return;
    }
    const QByteArray bytes = stored.readAll();
    const QByteArray copy = QFile::encodeName(setup.dir.filePath(QStringLiteral("plain.json")));
    for (auto _ : state) {
        const int fd = ::open(copy.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const char *data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(fd, data, std::size_t(left));
            if (written <= 0)
                break;
            data += written;
            left -= written;
        }
        ::fsync(fd);
        ::close(fd);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_PlainWriteOfTheLargestFile)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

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
