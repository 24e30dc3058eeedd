/*
 * Tests for the teacher timetable screen. It shows one tab per teacher, a weekly grid of that
 * teacher's lessons gathered from every class timetable, summary figures with a free-period chip,
 * and per-class cards. The fixture opens the screen on an optional teacher id. Its helpers flatten
 * the figures and cards into strings, so that one comparison checks a whole state. The tests cover
 * the empty-list placeholder, the starting tab, typing to jump among 600 tabs, grid contents, card
 * order, plurals, the reset when the teacher count changes, and printing.
 */
#include "school_samples.h"
#include "views_fixture.h"

#include <chip.h>
#include <summary_figure.h>
#include <teacher_timetable_screen.h>
#include <view_tab_bar.h>

#include <QLabel>

using namespace samples;

namespace {

class TeacherTimetableScreenTest : public ViewsFixture
{
protected:
    std::unique_ptr<TeacherTimetableScreen> screen;

    // The screen is released before the base fixture's teardown, so it doesn't outlive what the
    // fixture sets up.
    void TearDown() override
    {
        screen.reset();
        ViewsFixture::TearDown();
    }

    // An id that is nullopt or not in the list is passed through unchanged; the screen decides
    // which tab to select.
    void open(std::optional<QString> initialTeacherId = std::nullopt)
    {
        screen = std::make_unique<TeacherTimetableScreen>(provider, std::move(initialTeacherId),
                                                          printing());
        screen->resize(1000, 800);
        screen->show();
    }

    ViewTabBar *tabBar() const { return screen->findChild<ViewTabBar *>(); }
    QWidget *printAction() const
    {
        return screen->findChild<QWidget *>(QStringLiteral("printAction"));
    }
    TimetableGrid *grid() const { return screen->findChild<TimetableGrid *>(); }
    void selectTab(int index) const
    {
        // Selects a tab by clicking the centre of its rectangle, as a user would, rather than
        // setting the index.
        QTest::mouseClick(tabBar(), Qt::LeftButton, {}, tabBar()->tabRect(index).center());
    }
    // "Periods/wk, Subjects, Classes | free chip".
    QString figures() const
    {
        // Reads the value of the SummaryFigure with the given object name.
        const auto value = [&](const char *name) {
            return screen->findChild<SummaryFigure *>(QString::fromLatin1(name))->value();
        };
        return value("periodsFigure") + QStringLiteral(", ") + value("subjectsFigure") +
               QStringLiteral(", ") + value("classesFigure") + QStringLiteral(" | ") +
               screen->findChild<Chip *>(QStringLiteral("freeChip"))->text();
    }
    // Each card as "name: count; day: chips; day: chips"; empty while the breakdown is hidden.
    QStringList cards() const
    {
        // Returns nothing while the breakdown is hidden, so a teacher without lessons gives an
        // empty list.
        QWidget *breakdown = screen->findChild<QWidget *>(QStringLiteral("gradeBreakdown"));
        if (!breakdown->isVisible())
            return {};
        QStringList texts;
        for (QWidget *card : breakdown->findChildren<QWidget *>(QStringLiteral("classCard"))) {
            QString text = card->findChild<QLabel *>(QStringLiteral("className"))->text() +
                           QStringLiteral(": ") +
                           card->findChild<Chip *>(QStringLiteral("classCount"))->text();
            const auto days = card->findChildren<QLabel *>(QStringLiteral("dayName"));
            const auto chips = card->findChildren<Chip *>(QStringLiteral("lessonChip"));
            for (QLabel *day : days) {
                text += QStringLiteral("; ") + day->text() + QStringLiteral(":");
                // Chips sit in containers, so a chip belongs to a day when its container's top
                // lines up with that day label's top.
                for (Chip *chip : chips)
                    if (chip->parentWidget()->geometry().top() == day->geometry().top())
                        text += QStringLiteral(" [") + chip->text() + QStringLiteral("]");
            }
            texts << text;
        }
        return texts;
    }
};

TEST_F(TeacherTimetableScreenTest, WithoutTeachersShowsTheMessageUntilTeachersArrive)
{
    // Opened before anything is loaded, so the holder has no teachers.
    open();
    auto *placeholder = screen->findChild<QLabel *>(QStringLiteral("placeholder"));
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_EQ(placeholder->text(), QStringLiteral("No teachers added yet."));
    EXPECT_FALSE(printAction()->isVisible());
    EXPECT_FALSE(tabBar()->isVisible());

    // Loading changes the open screen in place: the placeholder goes and the tabs and print action
    // appear without reopening.
    load(teacherWeeks());
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_TRUE(printAction()->isVisible());
    EXPECT_EQ(tabBar()->labels(), (QStringList{"Ada", "Bo"}));
    EXPECT_EQ(tabBar()->currentIndex(), 0);
}

TEST_F(TeacherTimetableScreenTest, OpensOnTheTeacherItIsGivenOrOnTheFirst)
{
    struct Case
    {
        const char *name;
        std::optional<QString> id;
        int index;
    };
    // An id missing from the list falls back to the first tab, just like no id.
    const Case cases[] = {{"no teacher", std::nullopt, 0},
                          {"the second teacher", bo, 1},
                          {"a teacher not in the list", QStringLiteral("t-unknown"), 0}};
    load(teacherWeeks());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.id);
        EXPECT_EQ(tabBar()->currentIndex(), c.index);
        // The screen's own selection must agree with the tab bar.
        EXPECT_EQ(screen->tabSelection().index(), c.index);
    }
}

// Ada's and Bo's weeks in a school of 600 teachers, Bo the 301st and Ada the 302nd; the
// others, "Teacher 0" onwards, teach nothing.
TimetableSlot sixHundredTeachers()
{
    // Teachers 0–299 fill indices 0–299, Bo and Ada go in at 300 and 301, and Teachers 300–597
    // follow at 302–599. That makes 600 tabs, and Teacher n sits at index n for n < 300 but at n +
    // 2 for n ≥ 300.
    TimetableSlot school = teacherWeeks();
    QList<Teacher> teachers;
    for (int t = 0; t < 598; ++t) {
        if (t == 300)
            teachers << school.teachers.at(1) << school.teachers.at(0);
        teachers.append(Teacher{.id = QStringLiteral("t-%1").arg(t),
                                .name = QStringLiteral("Teacher %1").arg(t)});
    }
    school.teachers = teachers;
    return school;
}

TEST_F(TeacherTimetableScreenTest, ManyTeachersOpenOnTheChosenTeacherAndTypingJumpsToATeacher)
{
    load(sixHundredTeachers());
    open(bo);

    EXPECT_EQ(tabBar()->count(), 600);
    EXPECT_EQ(screen->tabSelection().index(), 300);
    EXPECT_EQ(tabBar()->currentIndex(), 300);
    // Bo's week: two periods, one subject (Art), two classes, and 6 − 2 = 4 free slots out of 3
    // days × 2 periods.
    EXPECT_EQ(figures(), QStringLiteral("2, 1, 2 | 4 free periods"));
    // The chosen tab must be scrolled into the visible part of the bar.
    EXPECT_TRUE(tabBar()->rect().contains(tabBar()->tabRect(300)));

    struct Case
    {
        const char *name;
        Qt::Key startFrom;
        const char *typed;
        int index;
        const char *figures;
    };
    // Home and End only place the search's start; the letters do the jumping.
    const Case cases[] = {
        {"a whole name", Qt::Key_Home, "ada", 301, "4, 2, 3 | 2 free periods"},
        {"the first letters of a numbered name", Qt::Key_Home, "teacher 42", 42,
         "0, 0, 0 | 6 free periods"},
        {"capitals and a later teacher", Qt::Key_Home, "TEACHER 597", 599,
         "0, 0, 0 | 6 free periods"},
        {"a name before the selection", Qt::Key_End, "bo", 300, "2, 1, 2 | 4 free periods"},
    };
    // The keys go to the tab bar, so it needs focus.
    tabBar()->setFocus();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(tabBar(), c.startFrom);
        QTest::keyClicks(tabBar(), QString::fromLatin1(c.typed));
        EXPECT_EQ(tabBar()->currentIndex(), c.index);
        EXPECT_EQ(screen->tabSelection().index(), c.index);
        EXPECT_EQ(figures(), QString::fromLatin1(c.figures));
        EXPECT_TRUE(tabBar()->rect().contains(tabBar()->tabRect(c.index)));
    }
}

TEST_F(TeacherTimetableScreenTest, TypingWhatNoNameStartsWithKeepsTheSelection)
{
    load(sixHundredTeachers());
    open(bo);
    tabBar()->setFocus();
    // No name starts with "zed", so Bo at index 300 stays selected.
    QTest::keyClicks(tabBar(), QStringLiteral("zed"));
    EXPECT_EQ(tabBar()->currentIndex(), 300);
    // The same letter again steps through the names that start with it.
    QTest::keyClick(tabBar(), Qt::Key_Home);
    QTest::keyClicks(tabBar(), QStringLiteral("ttt"));
    // From Home, three presses of "t" end on Teacher 3 at index 3.
    EXPECT_EQ(tabBar()->currentIndex(), 3);
}

TEST_F(TeacherTimetableScreenTest, BuildsTheWeekFromEveryClassTimetable)
{
    load(teacherWeeks());
    open();

    // Monday P2 is B2's, which comes later in the list than b1's English; the unlisted class's
    // lesson of an unlisted subject counts; b1's fourth day and third period are not shown.
    EXPECT_EQ(figures(), QStringLiteral("4, 2, 3 | 2 free periods"));
    // Columns follow numberOfDays, not the two day names, so the third day is labelled "Day 3".
    EXPECT_EQ(rowTexts(grid(), 0), (QStringList{"Per.", "Mon", "Tue", "Day 3"}));
    EXPECT_EQ(rowTexts(grid(), 1), (QStringList{"P1", "Maths / b1", "", "Maths / b1"}));
    // Ada's Day 3 P2 is the unlisted class's lesson of an unlisted subject, shown as just "?".
    EXPECT_EQ(rowTexts(grid(), 2), (QStringList{"P2", "Maths / B2", "", "?"}));
    // Only the set-up's two periods get rows, so b1's third-period Maths is dropped.
    EXPECT_EQ(grid()->rows().size(), 3);
    EXPECT_EQ(grid()->rows().at(1).cells.at(2).kind, TimetableGridCell::Kind::Free);
    // The cell of the unlisted subject is drawn in this grey.
    EXPECT_EQ(grid()->rows().at(2).cells.at(3).fill, QColor(0xF5, 0xF5, 0xF5));
}

TEST_F(TeacherTimetableScreenTest, GroupsTheLessonsByClassInNameOrder)
{
    load(teacherWeeks());
    open();

    // The unlisted class sorts as an empty name and shows its id; "B2" sorts before "b1".
    EXPECT_EQ(cards(),
              (QStringList{"c-x: 1 period; Day 3: [P2  ?]", "B2: 1 period; Mon: [P2  Maths]",
                           "b1: 2 periods; Mon: [P1  Maths]; Day 3: [P1  Maths]"}));
}

TEST_F(TeacherTimetableScreenTest, ATeacherWithoutLessonsHasAnEmptyWeekAndNoBreakdown)
{
    TimetableSlot school = teacherWeeks();
    // With no timetables, Bo has no lessons anywhere.
    school.timetables.clear();
    load(school);
    open(bo);

    EXPECT_EQ(figures(), QStringLiteral("0, 0, 0 | 6 free periods"));
    // Every day-and-period cell is Free; row 0 and column 0 are headings and are skipped.
    for (int row = 1; row < grid()->rows().size(); ++row)
        for (int column = 1; column < grid()->columnCount(); ++column)
            EXPECT_EQ(grid()->rows().at(row).cells.at(column).kind, TimetableGridCell::Kind::Free);
    EXPECT_TRUE(cards().isEmpty());
}

TEST_F(TeacherTimetableScreenTest, CountsDropThePluralOnlyForOne)
{
    struct Case
    {
        const char *name;
        bool secondLesson;
        QString figures;
        QString card;
    };
    const Case cases[] = {{"one lesson, one free", false, "1, 1, 1 | 1 free period",
                           "b1: 1 period; Mon: [P1  Maths]"},
                          {"two lessons, none free", true, "2, 2, 1 | 0 free periods",
                           "b1: 2 periods; Mon: [P1  Maths] [P2  English]"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TimetableSlot school = teacherWeeks();
        // One day of two periods, so the free count is 2 minus the number of lessons.
        school.school.numberOfDays = 1;
        school.timetables = {ClassTimetable{
            .classId = QStringLiteral("c-b1"),
            .entries = {
                {TimetableEntry{.day = 0, .period = 0, .subjectId = maths, .teacherId = ada},
                 c.secondLesson
                     ? TimetableEntry{.day = 0, .period = 1, .subjectId = english, .teacherId = ada}
                     : TimetableEntry{.day = 0, .period = 1}}}}};
        load(school);
        open();
        // One lesson gives "1 free period"; none free still reads "0 free periods", so only a
        // count of 1 drops the plural.
        EXPECT_EQ(figures(), c.figures);
        EXPECT_EQ(cards(), QStringList{c.card});
    }
}

TEST_F(TeacherTimetableScreenTest, ANewTeacherCountReturnsToTheFirstTab)
{
    load(teacherWeeks());
    open(bo);
    EXPECT_EQ(figures(), QStringLiteral("2, 1, 2 | 4 free periods"));

    // Adding a teacher changes the number of tabs.
    awaitTask(provider->addTeacher(QStringLiteral("Cy"), {}, {}));
    EXPECT_EQ(tabBar()->labels(), (QStringList{"Ada", "Bo", "Cy"}));
    // A change in teacher count sends the selection back to the first tab, even though Bo was
    // open.
    EXPECT_EQ(tabBar()->currentIndex(), 0);
    EXPECT_EQ(screen->tabSelection().index(), 0);
}

TEST_F(TeacherTimetableScreenTest, PrintHandsTheSelectedTeachersWeekToTheService)
{
    load(teacherWeeks());
    open();
    // Tab 1 is Bo; the figures confirm the switch before printing.
    selectTab(1);
    EXPECT_EQ(figures(), QStringLiteral("2, 1, 2 | 4 free periods"));

    click(printAction());
    ASSERT_EQ(record->teacherPrints.size(), 1);
    const PrintRecord::TeacherCall &call = record->teacherPrints.first();
    // The print call carries the selected teacher and the holder's current classes, school,
    // subjects and timetables.
    EXPECT_EQ(call.teacher, provider->teachers().at(1));
    EXPECT_EQ(call.classes, provider->classes());
    EXPECT_EQ(call.school, provider->school());
    EXPECT_EQ(call.subjects, provider->subjects());
    EXPECT_EQ(call.timetables, provider->timetables());
}

} // namespace
