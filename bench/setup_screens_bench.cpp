// Opening the set-up pages of the large school, each from the click to the painted page: the
// classes screen and the teachers screen from their home cards, and the class dialog of an
// existing class from its card. Then the home screen itself with its timetables generated, for
// the schools of 60 and of 300 classes: going back to it from a page that changed nothing, and
// from the press of the generate button to the painted "Generating...". Runs offscreen unless
// a platform is given.

#include "large_school.h"

#include "card.h"
#include "classes_screen.h"
#include "form_dialog.h"
#include "home_generate_button.h"
#include "home_screen.h"
#include "list_card.h"
#include "list_page.h"
#include "navigation_stack.h"
#include "setup_routes.h"

#include <key_value_store.h>
#include <school_provider.h>

#include <QApplication>
#include <QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The home screen of a large school in a window of the host's size, its cards wired; its
// timetables generated when asked.
struct Setup
{
    QTemporaryDir dir;
    std::shared_ptr<SchoolProvider> provider;
    HomeScreen *home = nullptr;
    std::unique_ptr<NavigationStack> stack;

    explicit Setup(const TimetableSlot &school = large_school::largeSchool(),
                   bool generated = false)
    {
        auto store = std::make_shared<KeyValueStore>(dir.filePath(QStringLiteral("store.json")));
        QCoro::waitFor(
            store->setString(QStringLiteral("slots"), TimetableSlot::listToJson({school})));
        QCoro::waitFor(store->setString(QStringLiteral("activeSlotId"), QStringLiteral("slot-0")));
        provider = SchoolProvider::create(store, SchoolProviderSettings{.generationPause = {}});
        QCoro::waitFor(provider->loadData());
        if (generated)
            QCoro::waitFor(provider->generateTimetable());
        home = new HomeScreen(provider);
        stack = std::make_unique<NavigationStack>(home);
        SetupRoutes::attach(home, provider);
        stack->resize(1280, 720);
        stack->show();
        settle();
    }

    ~Setup()
    {
        stack.reset();
        settle();
        provider->dispose();
    }

    // What the event loop does next: the widgets shown late and the layouts, then one frame.
    // Work that the page left for later turns (the rest of a long list) comes after that frame
    // and is not counted, as is the frame already asked for, which the settling between runs
    // delivers.
    void paint()
    {
        QApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        stack->repaint();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }

    void click(const char *cardName)
    {
        Q_EMIT home->findChild<Card *>(QString::fromLatin1(cardName))->clicked();
    }
};

void openPage(benchmark::State &state, const char *cardName)
{
    Setup setup;
    for (auto _ : state) {
        setup.click(cardName);
        setup.paint();
        state.PauseTiming();
        if (setup.stack->depth() != 2)
            state.SkipWithError("the page did not open");
        setup.stack->pop();
        Setup::settle();
        state.ResumeTiming();
    }
}

void BM_OpenClassesScreen(benchmark::State &state)
{
    openPage(state, "classesCard");
}
BENCHMARK(BM_OpenClassesScreen)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_OpenTeachersScreen(benchmark::State &state)
{
    openPage(state, "teachersCard");
}
BENCHMARK(BM_OpenTeachersScreen)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_OpenClassDialog(benchmark::State &state)
{
    Setup setup;
    setup.click("classesCard");
    setup.paint();
    auto *list = setup.stack->currentPage()->findChild<ListPage *>();
    // A class in the middle of the list, with fifteen subjects of eight teachers each.
    auto *card = qobject_cast<ListCard *>(list->listedCards().value(30));
    if (!card) {
        state.SkipWithError("no class card");
        return;
    }
    for (auto _ : state) {
        Q_EMIT card->clicked();
        setup.paint();
        state.PauseTiming();
        FormDialog *dialog = setup.stack->findChild<FormDialog *>();
        if (!dialog || !dialog->isOpen())
            state.SkipWithError("the dialog did not open");
        else
            dialog->reject();
        Setup::settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenClassDialog)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The benchmark's argument is the number of classes: the large school's 60, or the 300 of the
// largest schools seen, in 33 days.
TimetableSlot schoolOf(const benchmark::State &state)
{
    if (state.range(0) == large_school::kLargestSchool.classes)
        return large_school::slotOf(large_school::schoolOf(large_school::kLargestSchool),
                                    QStringLiteral("Largest School"));
    return large_school::largeSchool();
}

// Back from a page that changed nothing: the home screen shows again and paints.
void BM_BackToHome(benchmark::State &state)
{
    Setup setup(schoolOf(state), true);
    for (auto _ : state) {
        state.PauseTiming();
        setup.stack->push(new QWidget);
        setup.paint();
        Setup::settle();
        state.ResumeTiming();
        setup.stack->pop();
        setup.paint();
    }
}
BENCHMARK(BM_BackToHome)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// From the press of the generate button to the painted button that reads "Generating...".
void BM_GeneratingShown(benchmark::State &state)
{
    Setup setup(schoolOf(state), true);
    auto *button = setup.home->findChild<HomeGenerateButton *>();
    for (auto _ : state) {
        button->click();
        setup.paint();
        state.PauseTiming();
        if (button->text() != QStringLiteral("Generating..."))
            state.SkipWithError("the button did not show the generation");
        // The generation itself, and the tiles it changes, are not measured.
        while (setup.provider->isGenerating())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        Setup::settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GeneratingShown)->Arg(60)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
