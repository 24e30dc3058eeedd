/*
 * Tests TimetableViewScreen, the screen for one class's week, together with the askWhereToSave
 * dialog helper. The tests cover its summary figures, subject chips, legend and grid cells, how it
 * follows changes in the provider, and what its print and export actions hand to the printing
 * record and show afterwards in a snack bar. Each test loads a slot, then opens the screen on a
 * class and its week, 7A by default. The record captures calls, can be set to fail or to answer
 * with a file or a chosen save path, and collects uncaught errors. OwnHome points HOME and
 * XDG_CONFIG_HOME into a temporary folder, so that QStandardPaths resolves Documents to a folder
 * the test controls.
 */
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
#include <screen_page.h>
#include <snack_bar.h>
#include <user_account.h>
#include <workbook_export.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

using namespace samples;

namespace {

class TimetableViewScreenTest : public AccountViewsFixture
{
protected:
    std::unique_ptr<TimetableViewScreen> screen;

    // The screen is destroyed before the fixture tears down the provider and account it holds.
    void TearDown() override
    {
        screen.reset();
        AccountViewsFixture::TearDown();
    }

    // Calling it again replaces the screen: the new one is built first, and the old one is
    // destroyed on assignment.
    void open(const SchoolClass &schoolClass = class7A(), const ClassTimetable &week = week7A())
    {
        screen =
            std::make_unique<TimetableViewScreen>(provider, account, schoolClass, week, printing());
        screen->resize(1000, 700);
        screen->show();
    }

    QString figure(const char *name) const
    {
        // Reads a summary figure by object name as shown text, so counts compare as strings such
        // as "4".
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
        // A hidden legend gives the marker "(hidden)" instead of its entries, so a hidden legend
        // is told apart from a shown empty one.
        return legend->isVisible() ? names : QStringList{QStringLiteral("(hidden)")};
    }
    TimetableGrid *grid() const { return screen->findChild<TimetableGrid *>(); }

    // The message the export left over the screen once it shows, or null.
    SnackBar *exportMessage() const
    {
        (void)QTest::qWaitFor([this] { return SnackBar::current(screen.get()) != nullptr; },
                              10000);
        // The wait's result is ignored: after at most ten seconds this returns whatever snack bar
        // is current, null if none came, and callers assert on that.
        return SnackBar::current(screen.get());
    }
};

// Points the home and configuration folders somewhere of the test's own, so that the Documents
// folder is known, and puts them back afterwards.
class OwnHome
{
public:
    // Keeps the previous values; qgetenv gives a null QByteArray for an unset variable, and
    // restore() then unsets it rather than setting it empty.
    explicit OwnHome(const QString &home)
        : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    }
    // Runs at the end of the owning scope, so an OwnHome declared after its QTemporaryDir restores
    // the variables before the folder is removed.
    ~OwnHome()
    {
        restore("HOME", m_home);
        restore("XDG_CONFIG_HOME", m_config);
    }

private:
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray m_home;
    QByteArray m_config;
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
    // Two free periods and nothing assigned: every figure is zero, no chips are made and the
    // legend is hidden.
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
    // The first header cell is flagged as the corner, unlike the day headers next to it.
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
    // Row 0 is the header and column 0 the period labels, so cell(1, 1) is the first period of the
    // first day.
    const auto cell = [&](int row, int column) { return grid()->rows().at(row).cells.at(column); };
    using Kind = TimetableGridCell::Kind;

    const QRgb mathsColour = Subject::palette[0];
    EXPECT_EQ(cell(1, 1).kind, Kind::Lesson);
    // A lesson cell is filled with its subject's palette colour at 15% opacity, and its badge uses
    // the full colour.
    EXPECT_EQ(cell(1, 1).fill, theme::withOpacity(mathsColour, 0.15));
    EXPECT_EQ(cell(1, 1).badge, theme::color(mathsColour));

    // The lesson with an unlisted subject gets fixed colours that do not come from the palette.
    EXPECT_EQ(cell(2, 2).fill, QColor(0xF5, 0xF5, 0xF5));
    EXPECT_EQ(cell(2, 2).badge, QColor(0x9E, 0x9E, 0x9E));

    EXPECT_EQ(cell(3, 1).kind, Kind::Free);
    EXPECT_EQ(cell(3, 1).fill, QColor(Qt::white));

    // The short third day has no second period, so the cell is Blank with an invalid fill, unlike
    // a Free period, which is white.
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
    // One header row plus one row per period: 5 periods give 6 rows and 2 give 3, whatever the
    // number of entries per day.
    const Case cases[] = {{"more periods than entries", 5, 6}, {"fewer periods", 2, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        load(slot(c.periodsPerDay));
        open();
        ASSERT_EQ(grid()->rows().size(), c.rows);
        if (c.periodsPerDay > 3) {
            // Row 5 is a period beyond every day's entries, so each of its cells is empty and
            // Blank.
            EXPECT_EQ(rowTexts(grid(), 5), (QStringList{"P5", "", "", ""}));
            EXPECT_EQ(grid()->rows().at(5).cells.at(1).kind, TimetableGridCell::Kind::Blank);
        }
    }
}

TEST_F(TimetableViewScreenTest, KeepsItsTimetableAndFollowsTheHoldersNames)
{
    load(slot());
    open();

    // A subject renamed in the provider shows in the grid and in the first chip without reopening
    // the screen.
    awaitTask(provider->updateSubject(maths, QStringLiteral("Mathematics"), 3, 0));
    EXPECT_EQ(rowTexts(grid(), 1).at(1), QStringLiteral("Mathematics / Ada"));
    EXPECT_EQ(chips().first(), QStringLiteral("Mathematics: 3"));

    // New data from elsewhere, as after a synchronisation: no timetables at all, Bo renamed.
    TimetableSlot replaced = slot();
    replaced.timetables.clear();
    replaced.teachers[1].name = QStringLiteral("Bo Lee");
    // The reloaded slot has no timetables, yet the periods figure stays 6: the screen keeps the
    // week it was opened with and takes only the names from the new data.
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
    // The print gets the provider's current school, subjects and teachers together with the class
    // and week the screen was opened on.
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

    // An account stored in the cloud store and then reloaded gives the profile an e-mail, which
    // the next export passes to the service.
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
    // With failWith set, the recorded print throws a std::runtime_error carrying that text.
    record->failWith = QStringLiteral("no printer");

    click(screen->findChild<QToolButton *>(QStringLiteral("printAction")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !record->uncaught.isEmpty(); }, 2000));
    try {
        // The handler receives a std::exception_ptr; rethrowing it recovers the exception and its
        // message.
        std::rethrow_exception(record->uncaught.first());
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "no printer");
    }
    // After the failure the screen is still shown with its grid unchanged.
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(rowTexts(grid(), 1).at(1), QStringLiteral("Maths / Ada"));
}

TEST_F(TimetableViewScreenTest, AFailedPrintShowsItsReasonInRed)
{
    load(slot());
    open();
    record->failWith = QStringLiteral("print-failed: The printer could not start the job");

    click(screen->findChild<QToolButton *>(QStringLiteral("printAction")));
    SnackBar *message = exportMessage();
    ASSERT_NE(message, nullptr);
    // The failure text is shown after a fixed prefix, in the Error colour of the snack bar.
    EXPECT_EQ(message->text(), QStringLiteral("Could not print the timetable: print-failed: The "
                                              "printer could not start the job"));
    EXPECT_EQ(message->backgroundColor(), SnackBar::colorFor(SnackBar::Kind::Error));
    QTRY_COMPARE_WITH_TIMEOUT(record->uncaught.size(), 1, 10000);
}

TEST_F(TimetableViewScreenTest, APrintToAFileSaysWhereTheFileWent)
{
    load(slot());
    open();
    // When the print reports a file, the message splits its path into file name and folder.
    record->printedFile = QStringLiteral("/home/ann/Hillside_7A.pdf");

    click(screen->findChild<QToolButton *>(QStringLiteral("printAction")));
    SnackBar *message = exportMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Saved Hillside_7A.pdf to /home/ann"));
    EXPECT_NE(message->backgroundColor(), SnackBar::colorFor(SnackBar::Kind::Error));
    EXPECT_TRUE(record->uncaught.isEmpty());
}

TEST_F(TimetableViewScreenTest, AnExportSaysWhereTheFileIsAndOffersToOpenItsFolder)
{
    load(slot());
    open();

    click(screen->findChild<QToolButton *>(QStringLiteral("exportAction")));
    SnackBar *message = exportMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(),
              QStringLiteral("Saved ann_7A.xlsx to /home/ann/.cache/brevanto/exports"));
    EXPECT_NE(message->backgroundColor(), SnackBar::colorFor(SnackBar::Kind::Error));
    // With the record's default export no save place is asked for, so no path was suggested.
    EXPECT_TRUE(record->suggestedSavePaths.isEmpty());

    auto *openFolder = message->findChild<QPushButton *>(QStringLiteral("snackBarAction"));
    ASSERT_NE(openFolder, nullptr);
    EXPECT_EQ(openFolder->text(), QStringLiteral("Open folder"));
    QTRY_VERIFY_WITH_TIMEOUT(openFolder->isVisible(), 10000);
    click(openFolder);
    // The Open folder action passes the export's path from the record to the folder opener, then
    // the snack bar goes away.
    EXPECT_EQ(record->openedFolders, QStringList{record->exported.path});
    QTRY_VERIFY_WITH_TIMEOUT(SnackBar::current(screen.get()) == nullptr, 10000);
    EXPECT_TRUE(record->uncaught.isEmpty());
}

TEST_F(TimetableViewScreenTest, WithoutASharingServiceTheUserChoosesWhereToSave)
{
    QTemporaryDir home;
    const OwnHome ownHome(home.path());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_EQ(documents, home.filePath(QStringLiteral("Documents")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    // The export is written to a real file, so the test can check that the copy made at the chosen
    // place holds the same bytes.
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("exports")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("kept")));
    const QString exported = home.filePath(QStringLiteral("exports/ann_Hillside_7A.xlsx"));
    {
        QFile file(exported);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("workbook bytes");
    }
    // A workbook of this kind makes the screen ask the user for a place to save, starting from
    // Documents.
    record->exported = ExportedWorkbook{exported, false};
    load(slot());
    open();

    const struct
    {
        const char *name;
        QString chosen;
        QString message;
    } cases[] = {
        {"saved where the user chose", home.filePath(QStringLiteral("kept/7A.xlsx")),
         QStringLiteral("Saved 7A.xlsx to ") + home.filePath(QStringLiteral("kept"))},
        // The file is still where the export wrote it.
        {"cancelled", QString(),
         QStringLiteral("Saved ann_Hillside_7A.xlsx to ") + home.filePath(QStringLiteral("exports"))},
    };
    for (const auto &c : cases) {
        record->chosenSavePath = c.chosen;
        record->suggestedSavePaths.clear();
        click(screen->findChild<QToolButton *>(QStringLiteral("exportAction")));
        SnackBar *message = exportMessage();
        ASSERT_NE(message, nullptr) << c.name;
        EXPECT_EQ(message->text(), c.message) << c.name;
        // In both cases the dialog is offered the export's file name inside Documents.
        EXPECT_EQ(record->suggestedSavePaths,
                  QStringList{documents + QStringLiteral("/ann_Hillside_7A.xlsx")})
            << c.name;
        // The desktop has no way to show a folder either.
        EXPECT_EQ(message->findChild<QPushButton *>(QStringLiteral("snackBarAction")), nullptr)
            << c.name;
        // Each case waits for its snack bar to go, so exportMessage in the next case cannot find
        // the old one.
        message->dismiss();
        QTRY_VERIFY_WITH_TIMEOUT(SnackBar::current(screen.get()) == nullptr, 10000);
    }
    QFile copy(home.filePath(QStringLiteral("kept/7A.xlsx")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The first case copied the export to the chosen place; cancelling afterwards leaves that copy
    // in place.
    EXPECT_EQ(copy.readAll(), QByteArray("workbook bytes"));
    EXPECT_TRUE(record->uncaught.isEmpty());
}

TEST_F(TimetableViewScreenTest, TheSaveDialogIsOfferedInDocumentsOrAtHomeWhereThereIsNone)
{
    load(slot());
    open();
    const struct
    {
        const char *name;
        bool documents;
        QString folder;
    } cases[] = {
        {"with a Documents folder", true, QStringLiteral("/Documents")},
        // Never the folder the program was started from.
        {"without one", false, QString()},
    };
    for (const auto &c : cases) {
        QTemporaryDir home;
        // Each case has its own temporary home; OwnHome is declared after it, so the variables are
        // restored before the folder is removed.
        const OwnHome ownHome(home.path());
        if (c.documents) {
            ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        }
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("exports")));
        const QString exported = home.filePath(QStringLiteral("exports/ann_Hillside_7A.xlsx"));
        QFile file(exported);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        record->exported = ExportedWorkbook{exported, false};
        record->chosenSavePath.clear();
        record->suggestedSavePaths.clear();

        click(screen->findChild<QToolButton *>(QStringLiteral("exportAction")));
        SnackBar *message = exportMessage();
        ASSERT_NE(message, nullptr) << c.name;
        // With a Documents folder the suggestion is inside it; without one it is the home folder
        // itself.
        EXPECT_EQ(record->suggestedSavePaths,
                  QStringList{home.path() + c.folder + QStringLiteral("/ann_Hillside_7A.xlsx")})
            << c.name;
        message->dismiss();
        QTRY_VERIFY_WITH_TIMEOUT(SnackBar::current(screen.get()) == nullptr, 10000);
    }
}

TEST_F(TimetableViewScreenTest, AFailedExportShowsItsReasonInRedAndReachesTheErrorHandler)
{
    load(slot());
    open();
    record->failWith = QStringLiteral("Could not write /home/ann/x.xlsx: No space left on device");

    click(screen->findChild<QToolButton *>(QStringLiteral("exportAction")));
    SnackBar *message = exportMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Could not export the timetable: Could not write "
                                              "/home/ann/x.xlsx: No space left on device"));
    EXPECT_EQ(message->backgroundColor(), SnackBar::colorFor(SnackBar::Kind::Error));
    // A failed export offers no action in its message.
    EXPECT_EQ(message->findChild<QPushButton *>(QStringLiteral("snackBarAction")), nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(record->uncaught.size(), 1, 10000);
    // The error handler gets the bare reason, without the prefix shown in the message.
    EXPECT_EQ(describeError(record->uncaught.first()),
              QStringLiteral("Could not write /home/ann/x.xlsx: No space left on device"));
}

TEST_F(TimetableViewScreenTest, TheSaveDialogStartsInDocumentsWithTheFileName)
{
    QTemporaryDir home;
    const QString documents = home.filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(documents));
    load(slot());
    open();

    const auto shownDialog = [this]() -> QFileDialog * {
        // The dialog is looked up under the top-level window by object name; only a visible one
        // counts.
        auto *dialog = screen->window()->findChild<QFileDialog *>(
            QStringLiteral("saveWorkbookDialog"));
        return dialog && dialog->isVisible() ? dialog : nullptr;
    };
    // The task starts at once and shows the dialog; it is awaited only after the dialog has been
    // worked.
    auto chosen = askWhereToSave(screen.get(), documents + QStringLiteral("/ann_Hillside_7A.xlsx"));
    QTRY_VERIFY_WITH_TIMEOUT(shownDialog() != nullptr, 10000);
    QFileDialog *dialog = shownDialog();
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), documents);
    EXPECT_EQ(dialog->selectedFiles(),
              QStringList{documents + QStringLiteral("/ann_Hillside_7A.xlsx")});
    // Return in the file name field accepts the pre-filled name, so the answer is the full path
    // that was suggested.
    QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
    EXPECT_EQ(awaitTask(std::move(chosen)), documents + QStringLiteral("/ann_Hillside_7A.xlsx"));

    // Cancelling, or the window going away with the dialog, answers no place.
    auto cancelled = askWhereToSave(screen.get(), documents + QStringLiteral("/7A.xlsx"));
    QTRY_VERIFY_WITH_TIMEOUT(shownDialog() != nullptr, 10000);
    shownDialog()->reject();
    EXPECT_EQ(awaitTask(std::move(cancelled)), QString());
    auto gone = askWhereToSave(screen.get(), documents + QStringLiteral("/7A.xlsx"));
    QTRY_VERIFY_WITH_TIMEOUT(shownDialog() != nullptr, 10000);
    // Destroying the screen while the dialog is open also gives an empty answer.
    screen.reset();
    EXPECT_EQ(awaitTask(std::move(gone)), QString());
}

} // namespace
