/*
 * Tests the screen that shows one tab per class that has a generated timetable, a grid and subject
 * legend for the selected tab, and an "Open full view" action that emits classTimetableRequested
 * with the class and its timetable. Each test loads a sample slot into the fixture's provider,
 * opens the screen at 1000×700, and then reloads or edits through the provider to see how the tabs
 * and the selection follow the data.
 */
#include "school_samples.h"
#include "views_fixture.h"

#include <all_timetables_screen.h>
#include <subject_legend.h>
#include <view_tab_bar.h>

#include <QLabel>
#include <QSignalSpy>

using namespace samples;

namespace {

class AllTimetablesScreenTest : public ViewsFixture
{
protected:
    std::unique_ptr<AllTimetablesScreen> screen;

    // The screen is destroyed before the base fixture's teardown, so it is gone before anything
    // that teardown releases.
    void TearDown() override
    {
        screen.reset();
        ViewsFixture::TearDown();
    }

    void open()
    {
        screen = std::make_unique<AllTimetablesScreen>(provider);
        screen->resize(1000, 700);
        // Showing the screen is needed for the isVisible checks, which are false for widgets whose
        // window was never shown.
        screen->show();
    }

    ViewTabBar *tabBar() const { return screen->findChild<ViewTabBar *>(); }
    QWidget *openFullView() const
    {
        return screen->findChild<QWidget *>(QStringLiteral("openFullViewAction"));
    }
    TimetableGrid *grid() const { return screen->findChild<TimetableGrid *>(); }
    void selectTab(int index) const
    {
        // Clicking the centre of the tab's rectangle sends the change through the tab bar's own
        // mouse handling, as a user click would.
        QTest::mouseClick(tabBar(), Qt::LeftButton, {}, tabBar()->tabRect(index).center());
    }
    // The class that "Open full view" opens now.
    QString opened() const
    {
        // Only one click is made, so exactly one emission is expected; "(none)" and "(mismatched
        // timetable)" make either failure readable in the assertion.
        QSignalSpy spy(screen.get(), &AllTimetablesScreen::classTimetableRequested);
        click(openFullView());
        if (spy.size() != 1)
            return QStringLiteral("(none)");
        const auto schoolClass = spy.first().at(0).value<SchoolClass>();
        const auto timetable = spy.first().at(1).value<ClassTimetable>();
        return schoolClass.id == timetable.classId ? schoolClass.name
                                                   : QStringLiteral("(mismatched timetable)");
    }
};

TEST_F(AllTimetablesScreenTest, WithoutTimetablesShowsOnlyTheTitleAndTheMessage)
{
    TimetableSlot noTimetables = slot();
    noTimetables.timetables.clear();
    load(noTimetables);
    open();

    auto *placeholder = screen->findChild<QLabel *>(QStringLiteral("placeholder"));
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_EQ(placeholder->text(), QStringLiteral("No timetables generated yet."));
    EXPECT_FALSE(tabBar()->isVisible());
    EXPECT_FALSE(openFullView()->isVisible());
}

// After these edits the timetables are ordered Class 3, Class 1, then one for c-none; the tabs
// still follow class order, and the orphan timetable gets no tab.
TEST_F(AllTimetablesScreenTest, OnlyClassesWithATimetableGetATabInClassOrder)
{
    TimetableSlot school = classes(3);
    // The second class has none, the third's comes first, and one belongs to no class.
    school.timetables.removeAt(1);
    std::swap(school.timetables[0], school.timetables[1]);
    school.timetables.append(ClassTimetable{.classId = QStringLiteral("c-none"), .entries = {{}}});
    load(school);
    open();

    EXPECT_EQ(tabBar()->labels(), (QStringList{"Class 1", "Class 3"}));
    // After a class is deleted the others keep their tabs.
    awaitTask(provider->deleteClass(QStringLiteral("c-1")));
    EXPECT_EQ(tabBar()->labels(), QStringList{"Class 3"});
}

TEST_F(AllTimetablesScreenTest, OpenFullViewOpensTheSelectedClassWithItsOwnTimetable)
{
    load(classes(3));
    open();
    EXPECT_EQ(tabBar()->currentIndex(), 0);
    EXPECT_EQ(opened(), QStringLiteral("Class 1"));

    selectTab(2);
    EXPECT_EQ(screen->tabSelection().index(), 2);
    EXPECT_EQ(opened(), QStringLiteral("Class 3"));
    EXPECT_EQ(rowTexts(grid(), 2), (QStringList{"P2", "English / Bo"}));
}

// A reload with the same number of timetabled classes keeps index 2 even though another class now
// sits there; any change in that count, here 0 to 4, resets the index to 0.
TEST_F(AllTimetablesScreenTest, TheSelectionStaysWhileTheTabCountStaysAndResetsWhenItChanges)
{
    load(classes(3));
    open();
    selectTab(2);

    // New data, as after a synchronisation, with as many classes with a timetable, though
    // another class in third place: the index stays, and the tab shows the new data.
    TimetableSlot replaced = classes(3);
    replaced.subjects[1].name = QStringLiteral("Literature");
    replaced.classes[2] =
        SchoolClass{.id = QStringLiteral("c-x"), .name = QStringLiteral("Class X")};
    replaced.timetables[2].classId = QStringLiteral("c-x");
    load(replaced);
    EXPECT_EQ(screen->tabSelection().index(), 2);
    EXPECT_EQ(tabBar()->currentIndex(), 2);
    EXPECT_EQ(tabBar()->labels().at(2), QStringLiteral("Class X"));
    EXPECT_EQ(rowTexts(grid(), 2).at(1), QStringLiteral("Literature / Bo"));
    EXPECT_EQ(opened(), QStringLiteral("Class X"));

    // Editing a subject drops the generated timetables: the message replaces the tabs.
    awaitTask(provider->updateSubject(english, QStringLiteral("English"), 3, 1));
    EXPECT_FALSE(tabBar()->isVisible());
    EXPECT_TRUE(screen->findChild<QLabel *>(QStringLiteral("placeholder"))->isVisible());

    load(classes(4));
    EXPECT_EQ(screen->tabSelection().index(), 0);
    EXPECT_EQ(tabBar()->currentIndex(), 0);
    EXPECT_EQ(opened(), QStringLiteral("Class 1"));
}

// 105 tabs checks that nothing caps the tab count at a hundred.
TEST_F(AllTimetablesScreenTest, MoreThanAHundredClassesAllGetTabs)
{
    load(classes(105));
    open();

    EXPECT_EQ(screen->tabSelection().length(), 105);
    EXPECT_EQ(tabBar()->count(), 105);
    EXPECT_EQ(screen->tabSelection().index(), 0);
    selectTab(1);
    EXPECT_EQ(opened(), QStringLiteral("Class 2"));
}

// The second class's week has one entry with no subject, so its legend has nothing to show and is
// hidden, and that cell is drawn as a white Free cell.
TEST_F(AllTimetablesScreenTest, BuildsOnlyTheSelectedTabAndLeavesOutTheLegendOfAnEmptyWeek)
{
    TimetableSlot school = classes(3);
    school.timetables[1].entries = {{TimetableEntry{.day = 0, .period = 0}}};
    load(school);
    open();

    // One grid for three tabs shows that only the selected tab is built.
    EXPECT_EQ(screen->findChildren<TimetableGrid *>().size(), 1);
    auto *legend = screen->findChild<SubjectLegend *>();
    EXPECT_TRUE(legend->isVisible());
    EXPECT_EQ(legend->entries().size(), 1); // Maths; Bo's English is in period 2 of others

    selectTab(1);
    EXPECT_FALSE(legend->isVisible());
    EXPECT_EQ(rowTexts(grid(), 0), (QStringList{"Per.", "Mon"}));
    EXPECT_EQ(grid()->rows().at(1).cells.at(1).kind, TimetableGridCell::Kind::Free);
    EXPECT_EQ(grid()->rows().at(1).cells.at(1).fill, QColor(Qt::white));
}

} // namespace
