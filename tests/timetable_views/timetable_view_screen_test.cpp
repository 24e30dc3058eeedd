#include "school_samples.h"
#include "views_fixture.h"

#include <account_provider.h>
#include <app_bar.h>
#include <chip.h>
#include <cloud_test_stack.h>
#include <firebase_service.h>
#include <subject_legend.h>
#include <summary_figure.h>
#include <theme.h>
#include <timetable_view_screen.h>
#include <user_account.h>

using namespace samples;

namespace {

class TimetableViewScreenTest : public AccountViewsFixture
{
protected:
    std::unique_ptr<TimetableViewScreen> screen;

    void TearDown() override
    {
        screen.reset();
        AccountViewsFixture::TearDown();
    }

    void open(const SchoolClass &schoolClass = class7A(), const ClassTimetable &week = week7A())
    {
        screen =
            std::make_unique<TimetableViewScreen>(provider, account, schoolClass, week, printing());
        screen->resize(1000, 700);
        screen->show();
    }

    QString figure(const char *name) const
    {
        return screen->findChild<SummaryFigure *>(QString::fromLatin1(name))->value();
    }
    QStringList chips() const
    {
        QStringList texts;
        for (const Chip *chip : screen->findChildren<Chip *>(QStringLiteral("subjectChip")))
            texts << chip->text();
        return texts;
    }
    QStringList legend() const
    {
        const auto *legend = screen->findChild<SubjectLegend *>();
        QStringList names;
        for (const SubjectLegend::Entry &entry : legend->entries())
            names << entry.name;
        return legend->isVisible() ? names : QStringList{QStringLiteral("(hidden)")};
    }
    TimetableGrid *grid() const { return screen->findChild<TimetableGrid *>(); }
};

TEST_F(TimetableViewScreenTest, ShowsTheClassFiguresSubjectLoadsAndPlacedSubjects)
{
    load(slot());
    open();

    EXPECT_EQ(screen->findChild<AppBar *>()->title(), QStringLiteral("7A Timetable"));
    // Four assigned subjects, the unlisted one included; Ada teaches two of them, counted once.
    EXPECT_EQ(figure("subjectsFigure"), QStringLiteral("4"));
    EXPECT_EQ(figure("teachersFigure"), QStringLiteral("2"));
    // Six cells hold a subject, fewer than the nine periods the chips add up to.
    EXPECT_EQ(figure("periodsFigure"), QStringLiteral("6"));
    EXPECT_EQ(chips(), (QStringList{"Maths: 3", "English: 3", "Art: 2"}));
    // Art is never placed and the unlisted subject has no name: neither is in the legend.
    EXPECT_EQ(legend(), (QStringList{"Maths", "English"}));
}

TEST_F(TimetableViewScreenTest, AClassWithoutAssignmentsOrPlacedLessonsShowsZerosAndNoLegend)
{
    load(slot());
    const SchoolClass empty{.id = QStringLiteral("c-empty"), .name = QStringLiteral("Empty")};
    open(empty,
         ClassTimetable{.classId = empty.id, .entries = {{freePeriod(0, 0), freePeriod(0, 1)}}});

    EXPECT_EQ(figure("subjectsFigure"), QStringLiteral("0"));
    EXPECT_EQ(figure("teachersFigure"), QStringLiteral("0"));
    EXPECT_EQ(figure("periodsFigure"), QStringLiteral("0"));
    EXPECT_TRUE(chips().isEmpty());
    EXPECT_EQ(legend(), QStringList{QStringLiteral("(hidden)")});
}

TEST_F(TimetableViewScreenTest, GridHasOneColumnPerTimetableDayAndNamesMissingDays)
{
    load(slot());
    open();

    // Three days in the timetable, five in the set-up, two day names.
    ASSERT_EQ(grid()->columnCount(), 4);
    EXPECT_EQ(rowTexts(grid(), 0), (QStringList{"Period", "Mon", "Tue", "Day 3"}));
    EXPECT_TRUE(grid()->rows().at(0).cells.at(0).corner);
    EXPECT_EQ(rowTexts(grid(), 1),
              (QStringList{"P1", "Maths / Ada", "Maths / Ada", "Maths / Ada"}));
    // An unlisted subject shows "?"; the short third day has no second period.
    EXPECT_EQ(rowTexts(grid(), 2), (QStringList{"P2", "English / Bo", "? / Bo", ""}));
    // A free period, then a lesson whose teacher is unlisted and so has no teacher line.
    EXPECT_EQ(rowTexts(grid(), 3), (QStringList{"P3", "", "English", ""}));
}

TEST_F(TimetableViewScreenTest, CellsTakeTheirKindAndColourFromTheEntry)
{
    load(slot());
    open();
    const auto cell = [&](int row, int column) { return grid()->rows().at(row).cells.at(column); };
    using Kind = TimetableGridCell::Kind;

    const QRgb mathsColour = Subject::palette[0];
    EXPECT_EQ(cell(1, 1).kind, Kind::Lesson);
    EXPECT_EQ(cell(1, 1).fill, theme::withOpacity(mathsColour, 0.15));
    EXPECT_EQ(cell(1, 1).badge, theme::color(mathsColour));

    EXPECT_EQ(cell(2, 2).fill, QColor(0xF5, 0xF5, 0xF5));
    EXPECT_EQ(cell(2, 2).badge, QColor(0x9E, 0x9E, 0x9E));

    EXPECT_EQ(cell(3, 1).kind, Kind::Free);
    EXPECT_EQ(cell(3, 1).fill, QColor(Qt::white));

    EXPECT_EQ(cell(2, 3).kind, Kind::Blank);
    EXPECT_FALSE(cell(2, 3).fill.isValid());
}

TEST_F(TimetableViewScreenTest, PeriodsPerDayDecidesTheRowsWhateverTheDaysHold)
{
    struct Case
    {
        const char *name;
        int periodsPerDay;
        int rows;
    };
    const Case cases[] = {{"more periods than entries", 5, 6}, {"fewer periods", 2, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(slot(c.periodsPerDay));
        open();
        ASSERT_EQ(grid()->rows().size(), c.rows);
        if (c.periodsPerDay > 3) {
            EXPECT_EQ(rowTexts(grid(), 5), (QStringList{"P5", "", "", ""}));
            EXPECT_EQ(grid()->rows().at(5).cells.at(1).kind, TimetableGridCell::Kind::Blank);
        }
    }
}

TEST_F(TimetableViewScreenTest, KeepsItsTimetableAndFollowsTheHoldersNames)
{
    load(slot());
    open();

    awaitTask(provider->updateSubject(maths, QStringLiteral("Mathematics"), 3, 0));
    EXPECT_EQ(rowTexts(grid(), 1).at(1), QStringLiteral("Mathematics / Ada"));
    EXPECT_EQ(chips().first(), QStringLiteral("Mathematics: 3"));

    // New data from elsewhere, as after a synchronisation: no timetables at all, Bo renamed.
    TimetableSlot replaced = slot();
    replaced.timetables.clear();
    replaced.teachers[1].name = QStringLiteral("Bo Lee");
    load(replaced);
    EXPECT_EQ(rowTexts(grid(), 2).at(1), QStringLiteral("English / Bo Lee"));
    EXPECT_EQ(figure("periodsFigure"), QStringLiteral("6"));
}

TEST_F(TimetableViewScreenTest, PrintAndExportHandTheWeekToTheService)
{
    load(slot());
    open();

    click(screen->findChild<QToolButton *>(QStringLiteral("printAction")));
    ASSERT_EQ(record->prints.size(), 1);
    const PrintRecord::ClassCall &print = record->prints.first();
    EXPECT_EQ(print.school, provider->school());
    EXPECT_EQ(print.schoolClass, class7A());
    EXPECT_EQ(print.subjects, provider->subjects());
    EXPECT_EQ(print.teachers, provider->teachers());
    EXPECT_EQ(print.timetable, week7A());

    // Without an e-mail in the profile the export passes "".
    click(screen->findChild<QToolButton *>(QStringLiteral("exportAction")));
    ASSERT_EQ(record->exports.size(), 1);
    EXPECT_EQ(record->exports.first().email, QString());
    EXPECT_EQ(record->exports.first().timetable, week7A());

    awaitTask(cloud->store()->setString(
        QStringLiteral("user_account_v1"),
        UserAccount{.email = QStringLiteral("head@hillside.example")}.toJsonString()));
    awaitTask(account->loadAccount());
    click(screen->findChild<QToolButton *>(QStringLiteral("exportAction")));
    ASSERT_EQ(record->exports.size(), 2);
    EXPECT_EQ(record->exports.last().email, QStringLiteral("head@hillside.example"));
    EXPECT_TRUE(record->uncaught.isEmpty());
}

TEST_F(TimetableViewScreenTest, AFailedPrintReachesTheUncaughtErrorHandlerAndLeavesTheScreen)
{
    load(slot());
    open();
    record->failWith = QStringLiteral("no printer");

    click(screen->findChild<QToolButton *>(QStringLiteral("printAction")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !record->uncaught.isEmpty(); }, 2000));
    try {
        std::rethrow_exception(record->uncaught.first());
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "no printer");
    }
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(rowTexts(grid(), 1).at(1), QStringLiteral("Maths / Ada"));
}

} // namespace
