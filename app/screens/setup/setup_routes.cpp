/*
 * Connects the home screen's four set-up requests to their pages. When a request signal fires, the
 * matching factory builds a new page on the shared school holder, the optional opened callback
 * sees it, and then it is pushed onto the navigation stack that holds the home screen.
 */
#include "setup_routes.h"

#include "classes_screen.h"
#include "home_screen.h"
#include "navigation_stack.h"
#include "school_setup_screen.h"
#include "subjects_screen.h"
#include "teachers_screen.h"

#include <school_provider.h>

#include <utility>

namespace SetupRoutes {
namespace {

using Make = std::function<ScreenPage *(std::shared_ptr<SchoolProvider>)>;

void route(HomeScreen *home, void (HomeScreen::*signal)(), Make make,
           std::shared_ptr<SchoolProvider> provider,
           std::function<void(ScreenPage *)> opened)
{
    // The home screen is the connection's context, so the connection ends with it. The factory is
    // moved into the lambda, while the holder and callback are copied. A new page is built on
    // every request, and nothing happens while the home screen sits in no stack.
    QObject::connect(home, signal, home, [home, make = std::move(make), provider, opened] {
        NavigationStack *stack = NavigationStack::of(home);
        if (!stack)
            return;
        ScreenPage *page = make(provider);
        if (opened)
            opened(page);
        stack->push(page);
    });
}

} // namespace

void attach(HomeScreen *home, std::shared_ptr<SchoolProvider> provider,
            std::function<void(ScreenPage *)> opened)
{
    route(home, &HomeScreen::schoolSetupRequested,
          [](std::shared_ptr<SchoolProvider> p) { return new SchoolSetupScreen(std::move(p)); },
          provider, opened);
    route(home, &HomeScreen::subjectsRequested,
          [](std::shared_ptr<SchoolProvider> p) { return new SubjectsScreen(std::move(p)); },
          provider, opened);
    route(home, &HomeScreen::teachersRequested,
          [](std::shared_ptr<SchoolProvider> p) { return new TeachersScreen(std::move(p)); },
          provider, opened);
    route(home, &HomeScreen::classesRequested,
          [](std::shared_ptr<SchoolProvider> p) { return new ClassesScreen(std::move(p)); },
          provider, opened);
}

} // namespace SetupRoutes
