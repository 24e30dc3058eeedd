/*
 * Checks that the timetable lists on the home screen, once TimetableRoutes::attach has wired them,
 * push the matching view onto a NavigationStack, and that going back leaves the home screen
 * correct. The fixture loads a three-class sample school, makes the home screen the root of the
 * stack, attaches the routes with the fixture's printing, and shows the stack so that the lists
 * are built. Helpers find tiles and buttons by object name and position and read the current
 * page's app-bar title. A pop helper flushes deferred deletes, so a popped page is gone before the
 * next check. A separate test checks that the app's printing bundle holds TimetableExportService's
 * own functions.
 */
#include "school_samples.h"
#include "views_fixture.h"

#include <account_provider.h>
#include <all_timetables_screen.h>
#include <cloud_test_stack.h>
#include <firebase_service.h>
#include <full_timetable_screen.h>
#include <home_screen.h>
#include <home_timetable_tile.h>
#include <navigation_stack.h>
#include <teacher_timetable_screen.h>
#include <timetable_export_service.h>
#include <timetable_routes.h>
#include <timetable_view_screen.h>
#include <view_tab_bar.h>

#include <app_bar.h>

#include <QPushButton>

using namespace samples;

namespace {

// The home screen at the bottom of a navigation stack, its timetable lists wired as in the app.
class TimetableRoutesTest : public AccountViewsFixture
{
protected:
    std::unique_ptr<NavigationStack> stack;
    HomeScreen *home = nullptr;

    // The test school is loaded before the home screen exists, so the first build of the lists
    // already sees three classes and two teachers.
    void SetUp() override
    {
        AccountViewsFixture::SetUp();
        TimetableSlot school = classes(3);
        school.school.name = QStringLiteral("Hillside");
        load(school);
        home = new HomeScreen(provider);
        stack = std::make_unique<NavigationStack>(home);
        // Attached after the stack is built and before it is shown, with the fixture's recording
        // printing, so the clicks below go through the app's real routes.
        TimetableRoutes::attach(home, provider, account, printing());
        stack->resize(1000, 900);
        stack->show();
        // The home screen rebuilds its lists when it shows; the new ones show a turn later.
        QCoreApplication::processEvents();
    }

    // Only the stack is reset here, and before the fixture's own teardown, so the pages go before
    // the provider and account they were built on.
    void TearDown() override
    {
        stack.reset();
        AccountViewsFixture::TearDown();
    }

    // Uses the first AppBar found under the current page; every page these tests open is checked
    // through it.
    QString title() const { return stack->currentPage()->findChild<AppBar *>()->title(); }
    void back() const
    {
        // The pop alone may leave the page waiting for deferred deletion; sending those events
        // first destroys it before the home screen handles the remaining events.
        stack->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    HomeTimetableTile *tile(const char *name, int index) const
    {
        // The index counts tiles with that object name in the order findChildren returns them;
        // value() gives null past the end instead of asserting.
        return home->findChildren<HomeTimetableTile *>(QString::fromLatin1(name)).value(index);
    }
    QPushButton *button(const char *name) const
    {
        return home->findChild<QPushButton *>(QString::fromLatin1(name));
    }
};

TEST_F(TimetableRoutesTest, EachTileAndButtonOfTheListsOpensItsView)
{
    // Index 1 is the second class tile, so the view opened is the one titled for Class 2.
    click(tile("classTile", 1));
    ASSERT_NE(qobject_cast<TimetableViewScreen *>(stack->currentPage()), nullptr);
    EXPECT_EQ(title(), QStringLiteral("Class 2 Timetable"));
    back();

    click(button("fullViewButton"));
    ASSERT_NE(qobject_cast<FullTimetableScreen *>(stack->currentPage()), nullptr);
    EXPECT_EQ(title(), QStringLiteral("Full Timetable"));
    back();

    click(tile("teacherTile", 1));
    auto *teachers = qobject_cast<TeacherTimetableScreen *>(stack->currentPage());
    ASSERT_NE(teachers, nullptr);
    // A teacher tile opens the teacher screen with its own teacher selected: the second tile
    // selects tab 1, while the list's view-all button below starts on tab 0.
    EXPECT_EQ(teachers->tabSelection().index(), 1);
    back();

    click(button("viewAllTeachersButton"));
    teachers = qobject_cast<TeacherTimetableScreen *>(stack->currentPage());
    ASSERT_NE(teachers, nullptr);
    EXPECT_EQ(teachers->tabSelection().index(), 0);
    back();
    // Every view was popped after opening, so the home screen is the only page left.
    EXPECT_EQ(stack->currentPage(), home);
}

TEST_F(TimetableRoutesTest, AllTimetablesOpensTheSelectedClassAndKeepsItsTabOnTheWayBack)
{
    click(button("viewAllClassesButton"));
    auto *all = qobject_cast<AllTimetablesScreen *>(stack->currentPage());
    ASSERT_NE(all, nullptr);
    auto *tabs = all->findChild<ViewTabBar *>();
    // The third tab is clicked at the centre of its rectangle, so the selection goes through the
    // tab bar's mouse handling.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());

    click(all->findChild<QWidget *>(QStringLiteral("openFullViewAction")));
    ASSERT_NE(qobject_cast<TimetableViewScreen *>(stack->currentPage()), nullptr);
    EXPECT_EQ(title(), QStringLiteral("Class 3 Timetable"));
    // Three pages: home, the all-timetables screen and the class view on top.
    EXPECT_EQ(stack->depth(), 3);

    back();
    // The same all-timetables screen is shown again, not a rebuilt one, so its tab stays on the
    // class that was opened.
    EXPECT_EQ(stack->currentPage(), all);
    EXPECT_EQ(tabs->currentIndex(), 2);
}

TEST_F(TimetableRoutesTest, EveryTeacherTileOfAManyTeacherSchoolOpensItsTeacher)
{
    TimetableSlot school = classes(3);
    school.school.name = QStringLiteral("Hillside");
    // The sample has two teachers; adding ids 2 to 599 makes 600, so index 599 is the last tile
    // and 300 is near the middle.
    for (int t = 2; t < 600; ++t)
        school.teachers.append(Teacher{.id = QStringLiteral("t-%1").arg(t),
                                       .name = QStringLiteral("Teacher %1").arg(t)});
    load(school);

    for (const int index : {1, 150, 300, 599}) {
        SCOPED_TRACE(index);
        click(tile("teacherTile", index));
        auto *teachers = qobject_cast<TeacherTimetableScreen *>(stack->currentPage());
        ASSERT_NE(teachers, nullptr);
        EXPECT_EQ(teachers->tabSelection().index(), index);
        auto *tabs = teachers->findChild<ViewTabBar *>();
        EXPECT_EQ(tabs->currentIndex(), index);
        // The tab label at the same index is that teacher's name, so the tab order follows the
        // school's teacher list.
        EXPECT_EQ(tabs->labels().value(index), school.teachers.at(index).name);
        back();
    }
}

TEST_F(TimetableRoutesTest, BackFromAViewKeepsTheHomeTilesAndUpdatesOnlyWhatChanged)
{
    const auto classTiles = home->findChildren<HomeTimetableTile *>(QStringLiteral("classTile"));
    const auto teacherTiles =
        home->findChildren<HomeTimetableTile *>(QStringLiteral("teacherTile"));
    ASSERT_EQ(classTiles.size(), 3);
    ASSERT_EQ(teacherTiles.size(), 2);
    const auto texts = [this](const char *name) {
        QStringList shown;
        for (const HomeTimetableTile *t : home->findChildren<HomeTimetableTile *>(
                 QString::fromLatin1(name)))
            shown << t->tileTitle() + QStringLiteral(" | ") + t->subtitle();
        return shown;
    };

    // Nothing changed behind the view: the very same tiles.
    click(tile("teacherTile", 0));
    back();
    // Lists of pointers are compared, so this passes only if the tile widgets themselves were
    // kept, not just their texts.
    EXPECT_EQ(home->findChildren<HomeTimetableTile *>(QStringLiteral("classTile")), classTiles);
    EXPECT_EQ(home->findChildren<HomeTimetableTile *>(QStringLiteral("teacherTile")),
              teacherTiles);

    // A class deleted behind the view: its tile goes, the others stay and show the new counts.
    click(tile("classTile", 0));
    // The class is deleted while its view is on top, so the home screen learns of it only on the
    // way back.
    awaitTask(provider->deleteClass(QStringLiteral("c-2")));
    back();
    EXPECT_EQ(texts("classTile"), (QStringList{"Class 1 | 5 days \u00d7 2 periods",
                                               "Class 3 | 5 days \u00d7 2 periods"}));
    EXPECT_EQ(texts("teacherTile"), (QStringList{"Ada | 2 periods \u00b7 Class 1, Class 3",
                                                 "Bo | 1 periods \u00b7 Class 3"}));
    // The first two original tiles remain: the second, which showed Class 2, now shows Class 3,
    // and the third tile is removed.
    EXPECT_EQ(home->findChildren<HomeTimetableTile *>(QStringLiteral("classTile")),
              classTiles.first(2));
    EXPECT_EQ(home->findChildren<HomeTimetableTile *>(QStringLiteral("teacherTile")),
              teacherTiles);

    // The kept second tile now opens the class it shows.
    click(tile("classTile", 1));
    EXPECT_EQ(title(), QStringLiteral("Class 3 Timetable"));
}

} // namespace

namespace {

TEST(TimetablePrintingTest, TheAppsPrintingIsTheExportService)
{
    // std::function::target<T>() returns a pointer only when the stored callable has exactly type
    // T, so each ASSERT proves a plain function pointer of that signature and each EXPECT proves
    // it is the service's function, not a wrapper.
    const TimetablePrinting printing = TimetablePrinting::service();
    using ClassOperation = QCoro::Task<QString> (*)(School, SchoolClass, QList<Subject>,
                                                    QList<Teacher>, ClassTimetable);
    using ExportOperation = QCoro::Task<ExportedWorkbook> (*)(School, SchoolClass, QList<Subject>, QList<Teacher>,
                                              ClassTimetable, QString);
    using TeacherOperation = QCoro::Task<QString> (*)(QList<SchoolClass>, School,
                                                      QList<Subject>, Teacher,
                                                      QList<ClassTimetable>);
    using FullOperation =
        QCoro::Task<QString> (*)(QList<ClassTimetablePair>, School, QList<Subject>, QList<Teacher>);
    ASSERT_NE(printing.printTimetable.target<ClassOperation>(), nullptr);
    EXPECT_EQ(*printing.printTimetable.target<ClassOperation>(),
              &TimetableExportService::printTimetable);
    ASSERT_NE(printing.exportToExcel.target<ExportOperation>(), nullptr);
    EXPECT_EQ(*printing.exportToExcel.target<ExportOperation>(),
              &TimetableExportService::exportToExcel);
    ASSERT_NE(printing.printTeacherTimetable.target<TeacherOperation>(), nullptr);
    EXPECT_EQ(*printing.printTeacherTimetable.target<TeacherOperation>(),
              &TimetableExportService::printTeacherTimetable);
    ASSERT_NE(printing.printFullTimetable.target<FullOperation>(), nullptr);
    EXPECT_EQ(*printing.printFullTimetable.target<FullOperation>(),
              &TimetableExportService::printFullTimetable);
}

} // namespace
