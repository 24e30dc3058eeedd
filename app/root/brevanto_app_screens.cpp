// The root's choice of the gate's two screens, apart from the rest of the root so that only this
// file depends on the screens themselves.
#include "brevanto_app.h"

#include "contact_details_config.h"
#include "error_hooks.h"

#include <auth_screen.h>
#include <full_timetable_screen.h>
#include <home_screen.h>
#include <navigation_stack.h>
#include <screen_page.h>
#include <settings_screen.h>
#include <setup_routes.h>
#include <timetable_routes.h>
#include <user_manual_screen.h>

GateScreens BrevantoApp::productScreens()
{
    GateScreens screens;
    // Each factory runs only when the gate switches to its state, so the holders are read only
    // then.
    screens.signedOut = [this](QWidget *parent) -> QWidget * {
        auto *screen = new AuthScreen(m_holders.read<AccountProvider>(), parent);
        screen->setObjectName(QStringLiteral("authScreen"));
        // Its submissions run unawaited; what they let through ends in the uncaught-error hook.
        connect(screen, &AuthScreen::uncaughtError, screen,
                [](std::exception_ptr error) { ErrorHooks::reportZoneError(error); });
        connect(screen, &AuthScreen::userManualRequested, this,
                [this] { m_navigation->push(new UserManualScreen); });
        return screen;
    };
    screens.signedIn = [this](QWidget *parent) -> QWidget * {
        auto *screen = new HomeScreen(m_holders.read<SchoolProvider>(), parent);
        screen->setObjectName(QStringLiteral("homeScreen"));
        connect(screen, &HomeScreen::uncaughtError, screen,
                [](std::exception_ptr error) { ErrorHooks::reportZoneError(error); });
        // The hook runs for each page SetupRoutes opens, so those pages' uncaught errors reach the
        // same reporter as the home screen's.
        SetupRoutes::attach(screen, m_holders.read<SchoolProvider>(), [](ScreenPage *page) {
            connect(page, &ScreenPage::uncaughtError, page,
                    [](std::exception_ptr error) { ErrorHooks::reportZoneError(error); });
        });
        connect(screen, &HomeScreen::settingsRequested, this, [this] { pushSettings(); });
        // The printing service gets its own reporter for errors that escape its unawaited work.
        TimetableRoutes::attach(screen, m_holders.read<SchoolProvider>(),
                                m_holders.read<AccountProvider>(),
                                TimetablePrinting::service([](std::exception_ptr error) {
                                    ErrorHooks::reportZoneError(error);
                                }));
        return screen;
    };
    return screens;
}

void BrevantoApp::pushSettings()
{
    const auto reportUncaught = [](std::exception_ptr error) {
        ErrorHooks::reportZoneError(error);
    };
    // One printing service serves both the settings screen's print action and every full timetable
    // opened from it.
    const TimetablePrinting printing = TimetablePrinting::service(reportUncaught);
    const std::shared_ptr<SchoolProvider> school = m_holders.read<SchoolProvider>();
    auto *settings = new SettingsScreen(m_holders.read<AccountProvider>(), school, m_auth,
                                        configuredContact(), printing.printFullTimetable);
    connect(settings, &SettingsScreen::uncaughtError, settings, reportUncaught);
    // A saved timetable's full table shows that slot's stored data over the settings.
    connect(settings, &SettingsScreen::fullTimetableRequested, this,
            [this, school, printing](const TimetableSlot &slot) {
                // Pushed onto the root's stack, so it opens over the settings screen with the same
                // school holder and printing service.
                m_navigation->push(new FullTimetableScreen(school, slot, printing));
            });
    // Settings open over whatever page is current, not inside the gate.
    m_navigation->push(settings);
}
