#pragma once

#include "timetable_printing.h"

#include <memory>

class AccountProvider;
class HomeScreen;
class SchoolProvider;

// The home screen's timetable lists open their views: a class tile its class timetable,
// "View All" all timetables (whose "Open full view" opens the selected class), "Full View" the
// full table of the working copy, and a teacher tile or the teachers' "View All" the teachers'
// timetables. Each view is pushed onto the navigation stack that holds the home screen.
namespace TimetableRoutes {

void attach(HomeScreen *home, std::shared_ptr<SchoolProvider> school,
            std::shared_ptr<AccountProvider> account, TimetablePrinting printing);

} // namespace TimetableRoutes
