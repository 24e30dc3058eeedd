/*
 * Tests of the reset action on the home screen: it opens a ConfirmationDialog with fixed texts,
 * and of five ways to answer it only the confirm button clears the school. A cleared reset is
 * checked both on screen and in the file, by rereading the store into a new KeyValueStore; the
 * other answers are checked again after a short pause to show nothing clears later. A second test
 * makes the store's next save fail and expects the error to arrive through the screen's
 * uncaughtError signal while the emptied working copy stays on screen.
 */
#include "let_time_pass.h"
#include "home_screen_fixture.h"

#include "confirmation_dialog.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QToolButton>

#include "await_task.h"
#include <functional>

namespace {

// One way of answering the dialog; clears says whether the school must end up emptied.
struct ResetCase
{
    const char *name;
    std::function<void(ConfirmationDialog *)> answer;
    bool clears;
};

void PrintTo(const ResetCase &c, std::ostream *os)
{
    *os << c.name;
}

class HomeScreenResetTest : public HomeScreenFixture,
                            public ::testing::WithParamInterface<ResetCase>
{
};

TEST_P(HomeScreenResetTest, OnlyTheConfirmingButtonClearsTheSchool)
{
    nameSchool(QStringLiteral("Hill School"));
    const QString maths = addSubject(QStringLiteral("Maths"));
    const QString ann = addTeacher(QStringLiteral("Ann"), {maths});
    addClass(QStringLiteral("7A"), {{maths, {{ann, 4}}}});
    click(generateButton());
    ASSERT_NE(waitForSnackBar(), nullptr);
    // The generated section exists before the reset, so its absence afterwards comes from the
    // reset.
    ASSERT_NE(child<QWidget>(QStringLiteral("generatedTimetablesSection")), nullptr);

    click(child<QToolButton>(QStringLiteral("resetAction")));
    // The dialog is looked up among the screen's children; the wait after answering expects it to
    // leave them whatever the answer.
    auto *dialog = screen->findChild<ConfirmationDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->title(), QStringLiteral("Reset All Data"));
    EXPECT_EQ(dialog->text(),
              QStringLiteral(
                  "This will delete all schools, teachers, subjects, and classes. Are you sure?"));
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Reset"));

    GetParam().answer(dialog);
    // The answer and the reset's save settle over a few turns of the event loop.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return screen->findChild<ConfirmationDialog *>() == nullptr; }, waitLimitMs));
    // Rereads store.json through a fresh KeyValueStore, so the check sees what was written to disk
    // rather than the provider's memory; a missing slots key is passed on as an empty string.
    const auto storedSlots = [this] {
        const KeyValueStore reread(dir.filePath(QStringLiteral("store.json")));
        return TimetableSlot::listFromJson(
            reread.getString(QStringLiteral("slots")).value_or(QString()));
    };

    if (GetParam().clears) {
        // The saved state and the header both settle some turns after the click, so they are
        // polled together before the exact checks below.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QList<TimetableSlot> stored = storedSlots();
                // One saved timetable must remain, holding a school with an empty name.
                return header()->title() == QStringLiteral("Welcome!") && stored.size() == 1 &&
                       stored[0].school.name.isEmpty();
            },
            waitLimitMs));
        EXPECT_EQ(header()->title(), QStringLiteral("Welcome!"));
        // All four setup steps are undone, so the count and progress drop to 0 of 4.
        EXPECT_EQ(header()->progressText(),
                  QStringLiteral("Setup progress: 0 / 4 steps completed"));
        EXPECT_DOUBLE_EQ(header()->progress(), 0.0);
        EXPECT_FALSE(child<HomeStepCard>(QStringLiteral("classesCard"))->isDone());
        EXPECT_FALSE(generateButton()->isEnabled());
        EXPECT_EQ(child<QWidget>(QStringLiteral("generatedTimetablesSection")), nullptr);
        EXPECT_EQ(child<QWidget>(QStringLiteral("teacherTimetablesSection")), nullptr);
        // The saved timetable stays active under its name.
        EXPECT_EQ(header()->slotName(), QStringLiteral("Hill School"));
        EXPECT_TRUE(provider->classes().isEmpty());
        // What the store holds is the emptied school too.
        const QList<TimetableSlot> stored = storedSlots();
        ASSERT_EQ(stored.size(), 1);
        EXPECT_TRUE(stored[0].school.name.isEmpty());
        EXPECT_TRUE(stored[0].classes.isEmpty());
    } else {
        // Any other answer clears nothing, not even later: only a pause can show that.
        letTimePass(std::chrono::milliseconds(50));
        EXPECT_EQ(header()->title(), QStringLiteral("Hill School"));
        EXPECT_EQ(header()->progressText(),
                  QStringLiteral("Setup progress: 4 / 4 steps completed"));
        EXPECT_EQ(provider->classes().size(), 1);
        EXPECT_EQ(provider->timetables().size(), 1);
        EXPECT_NE(child<QWidget>(QStringLiteral("generatedTimetablesSection")), nullptr);
    }
}

// Five answers; only Confirm has clears set to true.
INSTANTIATE_TEST_SUITE_P(
    Answers, HomeScreenResetTest,
    ::testing::Values(ResetCase{"Cancel",
                                [](ConfirmationDialog *d) {
                                    QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
                                },
                                false},
                      ResetCase{"Closed", [](ConfirmationDialog *d) { d->close(); }, false},
                      ResetCase{"ClickBesideIt",
                                [](ConfirmationDialog *d) {
                                    // Clicks at point (4, 4) of the dialog widget itself, near its
                                    // top-left corner, rather than on either button.
                                    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(4, 4));
                                },
                                false},
                      ResetCase{"Escape",
                                [](ConfirmationDialog *d) { QTest::keyClick(d, Qt::Key_Escape); },
                                false},
                      ResetCase{"Confirm",
                                [](ConfirmationDialog *d) {
                                    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
                                },
                                true}),
    [](const ::testing::TestParamInfo<ResetCase> &info) { return info.param.name; });

} // namespace

namespace {

using HomeScreenResetFailureTest = HomeScreenFixture;

// The fixture's screen and provider are replaced by ones whose store file lies inside a folder of
// its own, so that the folder can later be swapped for a plain file.
TEST_F(HomeScreenResetFailureTest, AFailedSaveOfTheResetReachesTheUncaughtErrorHandler)
{
    // A store whose folder can be replaced by a plain file, so that its next write fails.
    const QString folder = dir.filePath(QStringLiteral("store"));
    // The screen goes first, then the old provider is disposed, before the new provider is made
    // and loaded; the new screen is built only after loadData has finished.
    screen.reset();
    provider->dispose();
    provider = SchoolProvider::create(
        std::make_shared<KeyValueStore>(folder + QStringLiteral("/store.json")));
    awaitTask(provider->loadData());
    screen = std::make_unique<HomeScreen>(provider);
    screen->show();
    std::exception_ptr reported;
    // The screen is the connection's context, and reported lives until the end of the test, so the
    // captured reference stays valid for every signal.
    QObject::connect(screen.get(), &HomeScreen::uncaughtError, screen.get(),
                     [&](std::exception_ptr error) { reported = error; });
    nameSchool(QStringLiteral("Hill School"));
    // The school is named while the folder still exists; replacing it by a plain file afterwards
    // means the reset's save cannot write folder/store.json.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    click(child<QToolButton>(QStringLiteral("resetAction")));
    auto *dialog = screen->findChild<ConfirmationDialog *>();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported != nullptr; }, waitLimitMs));

    // Rethrowing the reported exception lets EXPECT_THROW check its type.
    EXPECT_THROW(std::rethrow_exception(reported), KeyValueStoreError);
    // The emptied working copy stays, and the screen shows it; no message is shown.
    EXPECT_EQ(header()->title(), QStringLiteral("Welcome!"));
    // The failure reaches only the signal: no snack bar is shown.
    EXPECT_EQ(SnackBar::current(screen.get()), nullptr);
}

} // namespace
