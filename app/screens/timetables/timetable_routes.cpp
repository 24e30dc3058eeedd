/*
 * Connects the home screen's timetable requests to the views they open, all sharing one set of
 * holders. Each slot makes a new page and pushes it onto the navigation stack found from the
 * widget that asked; with no stack the page is deleted. The all-timetables page gets its own
 * connection, so a class opened from it is pushed from that page rather than from home.
 */
#include "timetable_routes.h"

#include "all_timetables_screen.h"
#include "full_timetable_screen.h"
#include "home_screen.h"
#include "teacher_timetable_screen.h"
#include "timetable_view_screen.h"

#include <navigation_stack.h>

#include <utility>

namespace TimetableRoutes {
namespace {

// The providers and printing every slot needs, kept const behind one shared pointer.
struct Holders
{
    std::shared_ptr<SchoolProvider> school;
    std::shared_ptr<AccountProvider> account;
    TimetablePrinting printing;
};

// Without a stack the page would be left with no parent and no owner, so it is deleted.
void push(const QWidget *from, QWidget *page)
{
    if (NavigationStack *stack = NavigationStack::of(from))
        stack->push(page);
    else
        delete page;
}

void openClass(const QWidget *from, const Holders &holders, const SchoolClass &schoolClass,
               const ClassTimetable &timetable)
{
    push(from, new TimetableViewScreen(holders.school, holders.account, schoolClass, timetable,
                                       holders.printing));
}

} // namespace

void attach(HomeScreen *home, std::shared_ptr<SchoolProvider> school,
            std::shared_ptr<AccountProvider> account, TimetablePrinting printing)
{
    // One copy shared by every lambda below; it lives until the last connection holding it is
    // gone.
    const auto holders = std::make_shared<const Holders>(
        Holders{std::move(school), std::move(account), std::move(printing)});

    // home is the context object, so each connection ends when the home screen is destroyed.
    QObject::connect(
        home, &HomeScreen::classTimetableRequested, home,
        [home, holders](const SchoolClass &schoolClass, const ClassTimetable &timetable) {
            openClass(home, *holders, schoolClass, timetable);
        });
    QObject::connect(home, &HomeScreen::allTimetablesRequested, home, [home, holders] {
        auto *page = new AllTimetablesScreen(holders->school);
        // The page is the context here, so this connection ends with the page.
        QObject::connect(
            page, &AllTimetablesScreen::classTimetableRequested, page,
            [page, holders](const SchoolClass &schoolClass, const ClassTimetable &timetable) {
                openClass(page, *holders, schoolClass, timetable);
            });
        push(home, page);
    });
    QObject::connect(home, &HomeScreen::fullTimetableRequested, home, [home, holders] {
        push(home, new FullTimetableScreen(holders->school, std::nullopt, holders->printing));
    });
    QObject::connect(home, &HomeScreen::teacherTimetablesRequested, home,
                     [home, holders](const std::optional<QString> &initialTeacherId) {
                         // The teacher to select first is passed on as the request gave it.
                         push(home, new TeacherTimetableScreen(holders->school, initialTeacherId,
                                                               holders->printing));
                     });
}

} // namespace TimetableRoutes
