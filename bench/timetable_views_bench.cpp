// How long the four timetable views of the large school take from the click to the painted
// page, and how long the open page takes to rebuild after the school holder notifies.

#include "large_school.h"

#include <all_timetables_screen.h>
#include <full_timetable_screen.h>
#include <navigation_stack.h>
#include <teacher_timetable_screen.h>
#include <timetable_view_screen.h>

#include <account_provider.h>
#include <cloud_test_stack.h>
#include <firebase_service.h>
#include <key_value_store.h>
#include <school_provider.h>

#include <QApplication>
#include <QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

// Printing is not measured; the buttons stay unpressed.
TimetablePrinting noPrinting()
{
    return TimetablePrinting{.uncaughtError = [](std::exception_ptr) {}};
}

// The large school, generated, in a holder over a store of its own, and the page the views
// are pushed onto, shown at the main window's size.
struct Setup
{
    QTemporaryDir dir;
    std::shared_ptr<SchoolProvider> provider;
    std::unique_ptr<CloudTestStack> cloud;
    std::shared_ptr<AccountProvider> account;
    std::unique_ptr<NavigationStack> stack;

    Setup()
    {
        auto store = std::make_shared<KeyValueStore>(dir.filePath(QStringLiteral("store.json")));
        QCoro::waitFor(store->setString(QStringLiteral("slots"),
                                        TimetableSlot::listToJson({large_school::largeSchool()})));
        provider = SchoolProvider::create(store, SchoolProviderSettings{.generationPause = {}});
        QCoro::waitFor(provider->loadData());
        QCoro::waitFor(provider->generateTimetable());
        cloud = std::make_unique<CloudTestStack>(CloudTestStack::deadHost());
        account = AccountProvider::create(cloud->auth(), FirebaseService(cloud->firestore()),
                                          cloud->store());
        stack = std::make_unique<NavigationStack>(new QWidget);
        stack->resize(1280, 720);
        stack->show();
        settle();
    }

    ~Setup()
    {
        stack.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        account->dispose();
        provider->dispose();
    }

    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Pushes the page and paints the window, as the click on the home screen would.
    void open(QWidget *page) const
    {
        stack->push(page);
        QCoreApplication::sendPostedEvents();
        stack->repaint();
    }

    void close() const
    {
        stack->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

using MakePage = std::function<QWidget *(Setup &)>;

QWidget *classPage(Setup &s)
{
    return new TimetableViewScreen(
        s.provider, s.account, s.provider->classes().at(30),
        *s.provider->getTimetableForClass(s.provider->classes().at(30).id), noPrinting());
}
QWidget *allPage(Setup &s)
{
    return new AllTimetablesScreen(s.provider);
}
QWidget *fullPage(Setup &s)
{
    return new FullTimetableScreen(s.provider, std::nullopt, noPrinting());
}
QWidget *teacherPage(Setup &s)
{
    return new TeacherTimetableScreen(s.provider, s.provider->teachers().at(60).id, noPrinting());
}

void openPage(benchmark::State &state, const MakePage &make)
{
    Setup setup;
    for (auto _ : state) {
        setup.open(make(setup));
        state.PauseTiming();
        setup.close();
        state.ResumeTiming();
    }
}

// A notification with the page open: the page rebuilds what it shows and paints again.
void rebuildPage(benchmark::State &state, const MakePage &make)
{
    Setup setup;
    setup.open(make(setup));
    for (auto _ : state) {
        setup.provider->notifyListeners();
        setup.stack->repaint();
    }
    setup.close();
}

void BM_OpenClassTimetable(benchmark::State &state)
{
    openPage(state, classPage);
}
void BM_OpenAllTimetables(benchmark::State &state)
{
    openPage(state, allPage);
}
void BM_OpenFullTimetable(benchmark::State &state)
{
    openPage(state, fullPage);
}
void BM_OpenTeacherTimetables(benchmark::State &state)
{
    openPage(state, teacherPage);
}
void BM_RebuildClassTimetable(benchmark::State &state)
{
    rebuildPage(state, classPage);
}
void BM_RebuildAllTimetables(benchmark::State &state)
{
    rebuildPage(state, allPage);
}
void BM_RebuildFullTimetable(benchmark::State &state)
{
    rebuildPage(state, fullPage);
}
void BM_RebuildTeacherTimetables(benchmark::State &state)
{
    rebuildPage(state, teacherPage);
}

#define VIEW_BENCHMARK(name)                                                                       \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true)
VIEW_BENCHMARK(BM_OpenClassTimetable);
VIEW_BENCHMARK(BM_OpenAllTimetables);
VIEW_BENCHMARK(BM_OpenFullTimetable);
VIEW_BENCHMARK(BM_OpenTeacherTimetables);
VIEW_BENCHMARK(BM_RebuildClassTimetable);
VIEW_BENCHMARK(BM_RebuildAllTimetables);
VIEW_BENCHMARK(BM_RebuildFullTimetable);
VIEW_BENCHMARK(BM_RebuildTeacherTimetables);

} // namespace
