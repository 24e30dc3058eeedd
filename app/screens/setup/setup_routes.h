#pragma once

#include <functional>
#include <memory>

class HomeScreen;
class SchoolProvider;
class ScreenPage;

// The home screen's set-up cards open their pages: each card pushes its page onto the
// navigation stack that holds the home screen, whose back navigation returns there.
namespace SetupRoutes {

// opened is called with every page pushed, before it shows, so that the caller can hook it up
// (the root passes the page's uncaught failures to the app's error handler).
void attach(HomeScreen *home, std::shared_ptr<SchoolProvider> provider,
            std::function<void(ScreenPage *)> opened = {});

} // namespace SetupRoutes
