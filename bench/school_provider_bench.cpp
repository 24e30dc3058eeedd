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

constexpr int classCount = 60;
constexpr int teacherCount = 120;
constexpr int subjectCount = 15;
constexpr int teachersPerSubject = teacherCount / subjectCount;
constexpr int days = 6;
constexpr int periodsPerDay = 10;
// About 90 % of the 60 cells of a week.
constexpr int periodsPerClass = 54;

QString subjectId(int s) { return QStringLiteral("subject-%1").arg(s); }
QString teacherId(int t) { return QStringLiteral("teacher-%1").arg(t); }

// The same large school on every run: class c takes 12 to 15 subjects, starting at subject c,
// each from one of that subject's eight teachers, sharing the week's periods among them.
TimetableSlot largeSchool()
{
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
    for (int c = 0; c < classCount; ++c) {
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
