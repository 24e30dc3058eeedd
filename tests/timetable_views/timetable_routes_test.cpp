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
class TimetableRoutesTest : public ViewsFixture
{
protected:
    std::unique_ptr<CloudTestStack> cloud;
    std::shared_ptr<AccountProvider> account;
    std::unique_ptr<NavigationStack> stack;
    HomeScreen *home = nullptr;

    void SetUp() override
    {
        ViewsFixture::SetUp();
        cloud = std::make_unique<CloudTestStack>(CloudTestStack::deadHost());
        account = AccountProvider::create(cloud->auth(), FirebaseService(cloud->firestore()),
                                          cloud->store());
        TimetableSlot school = classes(3);
        school.school.name = QStringLiteral("Hillside");
        load(school);
        home = new HomeScreen(provider);
        stack = std::make_unique<NavigationStack>(home);
        TimetableRoutes::attach(home, provider, account, printing());
        stack->resize(1000, 900);
        stack->show();
        // The home screen rebuilds its lists when it shows; the new ones show a turn later.
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        stack.reset();
        account->dispose();
        ViewsFixture::TearDown();
    }

    QString title() const { return stack->currentPage()->findChild<AppBar *>()->title(); }
    void back() const
    {
        stack->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    HomeTimetableTile *tile(const char *name, int index) const
    {
        return home->findChildren<HomeTimetableTile *>(QString::fromLatin1(name)).value(index);
    }
    QPushButton *button(const char *name) const
    {
        return home->findChild<QPushButton *>(QString::fromLatin1(name));
    }
};

TEST_F(TimetableRoutesTest, EachTileAndButtonOfTheListsOpensItsView)
{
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
    EXPECT_EQ(teachers->tabSelection().index(), 1);
    back();

    click(button("viewAllTeachersButton"));
    teachers = qobject_cast<TeacherTimetableScreen *>(stack->currentPage());
    ASSERT_NE(teachers, nullptr);
    EXPECT_EQ(teachers->tabSelection().index(), 0);
    back();
    EXPECT_EQ(stack->currentPage(), home);
}

TEST_F(TimetableRoutesTest, AllTimetablesOpensTheSelectedClassAndKeepsItsTabOnTheWayBack)
{
    click(button("viewAllClassesButton"));
    auto *all = qobject_cast<AllTimetablesScreen *>(stack->currentPage());
    ASSERT_NE(all, nullptr);
    auto *tabs = all->findChild<ViewTabBar *>();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());

    click(all->findChild<QWidget *>(QStringLiteral("openFullViewAction")));
    ASSERT_NE(qobject_cast<TimetableViewScreen *>(stack->currentPage()), nullptr);
    EXPECT_EQ(title(), QStringLiteral("Class 3 Timetable"));
    EXPECT_EQ(stack->depth(), 3);

    back();
    EXPECT_EQ(stack->currentPage(), all);
    EXPECT_EQ(tabs->currentIndex(), 2);
}

} // namespace

namespace {

TEST(TimetablePrintingTest, TheAppsPrintingIsTheExportService)
{
    const TimetablePrinting printing = TimetablePrinting::service();
    using ClassOperation =
        QCoro::Task<> (*)(School, SchoolClass, QList<Subject>, QList<Teacher>, ClassTimetable);
    using ExportOperation = QCoro::Task<ExportedWorkbook> (*)(School, SchoolClass, QList<Subject>, QList<Teacher>,
                                              ClassTimetable, QString);
    using TeacherOperation = QCoro::Task<> (*)(QList<SchoolClass>, School, QList<Subject>, Teacher,
                                               QList<ClassTimetable>);
    using FullOperation =
        QCoro::Task<> (*)(QList<ClassTimetablePair>, School, QList<Subject>, QList<Teacher>);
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
