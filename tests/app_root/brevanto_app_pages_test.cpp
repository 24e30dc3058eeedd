/*
 * Opens a shown BrevantoApp against the local cloud emulators and checks which page sits on top of
 * its navigation stack as a user clicks through the sign-in, home, settings, timetable and
 * school-setup screens. The fixture builds one app per test in SetUp, and every test first waits
 * for the auth gate to leave its waiting state, because the gate's content is replaced as the
 * signed-in state changes. signInWithNamedSchool makes a fresh user and stores a known school
 * name, so later checks can tell whether an edit was kept or thrown away.
 */
#include "app_cloud_stack.h"
#include "cloud_test_stack.h"

#include "await_task.h"

#include <app_bar.h>
#include <auth_screen.h>
#include <brevanto_app.h>
#include <confirmation_dialog.h>
#include <full_timetable_screen.h>
#include <home_screen.h>
#include <key_value_store.h>
#include <navigation_stack.h>
#include <school_setup_screen.h>
#include <settings_screen.h>
#include <user_manual_screen.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every user the tests create gets this password; only the address from uniqueEmail differs
// between them.
const QString password = QStringLiteral("correct horse 42");

// The pages that the sign-in and home screens open, through the root's navigation stack.
class BrevantoAppPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs without the emulators, and
        // the message lists the ones that are missing.
        const QString missing = CloudTestStack::missingEmulators();
        ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
        stack.initializeDefaultApp();
        // The short profile-load and sync delays keep the waits below brief.
        app = std::make_unique<BrevantoApp>(
            stack.messenger(), std::make_shared<FirebaseAuth>(stack.messenger()),
            BrevantoAppSettings{.store = stack.store(),
                                .account = {.profileLoadDelay = std::chrono::milliseconds(50)},
                                .school = {.syncDelay = std::chrono::milliseconds(100)}});
        app->resize(1000, 720);
        // The window must be shown for the later isVisible checks and for the widgets to take the
        // simulated clicks and keys.
        app->show();
    }

    bool waitForState(_AuthGate::State state)
    {
        // Events are processed while it polls; it gives false after 20 seconds, and callers assert
        // on that.
        return QTest::qWaitFor([&] { return app->gate()->state() == state; }, 20000);
    }

    template <typename T> T *currentPage() const
    {
        // The result is null when the top page is not a T, which is what the ASSERT_NE checks
        // after a click rely on.
        return qobject_cast<T *>(app->navigation()->currentPage());
    }

    static void click(QWidget *widget)
    {
        // In a void helper an ASSERT returns only from the helper, so a missing widget records a
        // failure and the calling test goes on.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // A new user, signed in, whose school is named "Hill School".
    std::shared_ptr<SchoolProvider> signInWithNamedSchool()
    {
        // EXPECT rather than ASSERT here, because gtest's fatal assertions need a function that
        // returns void.
        EXPECT_TRUE(waitForState(_AuthGate::State::SignedOut));
        awaitTask(
            stack.auth()->createUserWithEmailAndPassword(CloudTestStack::uniqueEmail(), password));
        EXPECT_TRUE(waitForState(_AuthGate::State::SignedIn));
        auto school = app->holders().read<SchoolProvider>();
        // The name is written through the holder read from the app after sign-in, so it belongs to
        // this user's school.
        awaitTask(school->updateSchool(School{.name = QStringLiteral("Hill School")}));
        return school;
    }

    AppCloudStack stack;
    std::unique_ptr<BrevantoApp> app;
};

} // namespace

// The manual button pushes one page over the gate (depth 1 to 2), and Escape on that page pops
// back to the gate as the root.
TEST_F(BrevantoAppPagesTest, TheUserManualOpensFromTheSignInScreenAndGoesBack)
{
    ASSERT_TRUE(waitForState(_AuthGate::State::SignedOut));
    auto *authScreen = qobject_cast<AuthScreen *>(app->gate()->content());
    ASSERT_NE(authScreen, nullptr);

    click(authScreen->findChild<QPushButton *>(QStringLiteral("userManualButton")));
    ASSERT_NE(currentPage<UserManualScreen>(), nullptr);
    EXPECT_EQ(app->navigation()->depth(), 2);

    QTest::keyClick(app->navigation()->currentPage(), Qt::Key_Escape);
    EXPECT_EQ(app->navigation()->depth(), 1);
    EXPECT_EQ(app->navigation()->currentPage(), app->gate());
}

TEST_F(BrevantoAppPagesTest, SignOutFromTheSettingsLeavesThemOpenOverTheSignInScreen)
{
    ASSERT_TRUE(waitForState(_AuthGate::State::SignedOut));
    awaitTask(
        stack.auth()->createUserWithEmailAndPassword(CloudTestStack::uniqueEmail(), password));
    ASSERT_TRUE(waitForState(_AuthGate::State::SignedIn));
    auto *home = qobject_cast<HomeScreen *>(app->gate()->content());
    ASSERT_NE(home, nullptr);
    const auto school = app->holders().read<SchoolProvider>();
    // The awaited result of createSlot must be false before the test goes on; the slot is counted
    // after sign-out.
    ASSERT_FALSE(awaitTask(school->createSlot(QStringLiteral("Term 1"))));

    click(home->findChild<QToolButton *>(QStringLiteral("settingsAction")));
    auto *settings = currentPage<SettingsScreen>();
    ASSERT_NE(settings, nullptr);

    click(settings->findChild<QPushButton *>(QStringLiteral("signOutButton")));
    ConfirmationDialog *dialog = nullptr;
    // The dialog may only appear after events are processed, so the lambda polls and keeps the
    // pointer it finds for the click below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = app->findChild<ConfirmationDialog *>()) != nullptr; }, 5000));
    click(dialog->confirmButton());

    ASSERT_TRUE(waitForState(_AuthGate::State::SignedOut));
    // The settings stay on top; the gate below now holds the sign-in screen.
    EXPECT_EQ(currentPage<SettingsScreen>(), settings);
    EXPECT_NE(qobject_cast<AuthScreen *>(app->gate()->content()), nullptr);
    // The slot made before sign-out is still counted by the same holder.
    EXPECT_EQ(school->slots().size(), 1);

    // The back button in the settings' own app bar pops them, leaving the gate on top.
    click(settings->findChild<AppBar *>()->backButton());
    EXPECT_EQ(app->navigation()->currentPage(), app->gate());
}

TEST_F(BrevantoAppPagesTest, ASavedTimetablesFullTableOpensOverTheSettings)
{
    const std::shared_ptr<SchoolProvider> school = signInWithNamedSchool();
    ASSERT_EQ(app->gate()->state(), _AuthGate::State::SignedIn);
    // One subject, one teacher and one class are enough here for generateTimetable to leave an
    // active slot, which the assertion below requires.
    awaitTask(school->addSubject(QStringLiteral("Maths"), 3, 0));
    const QString maths = school->subjects().last().id;
    awaitTask(school->addTeacher(QStringLiteral("Ann"), {maths}, {}));
    awaitTask(
        school->addClass(QStringLiteral("7A"), {{maths, {{school->teachers().last().id, 3}}}}));
    awaitTask(school->generateTimetable());
    ASSERT_TRUE(school->activeSlot().has_value());

    auto *home = qobject_cast<HomeScreen *>(app->gate()->content());
    click(home->findChild<QToolButton *>(QStringLiteral("settingsAction")));
    auto *settings = currentPage<SettingsScreen>();
    ASSERT_NE(settings, nullptr);
    click(settings->findChild<QToolButton *>(QStringLiteral("viewSlotButton")));

    auto *full = currentPage<FullTimetableScreen>();
    ASSERT_NE(full, nullptr);
    // The title comes from the name stored by signInWithNamedSchool, and the data above yields one
    // row.
    EXPECT_EQ(full->source().title, QStringLiteral("Hill School"));
    EXPECT_EQ(full->source().rows.size(), 1);
    QTest::keyClick(full, Qt::Key_Escape);
    EXPECT_EQ(currentPage<SettingsScreen>(), settings);
}

// An unsaved name edit makes a window close ask first: the window stays open with the setup screen
// on top until the discard is confirmed, and the stored name is still the old one after that.
TEST_F(BrevantoAppPagesTest, ClosingTheWindowOverUnsavedSchoolSetupAsksFirst)
{
    const std::shared_ptr<SchoolProvider> school = signInWithNamedSchool();
    ASSERT_EQ(app->gate()->state(), _AuthGate::State::SignedIn);
    auto *home = qobject_cast<HomeScreen *>(app->gate()->content());
    ASSERT_NE(home, nullptr);
    click(home->findChild<QWidget *>(QStringLiteral("schoolInfoCard")));
    auto *setup = currentPage<SchoolSetupScreen>();
    ASSERT_NE(setup, nullptr);
    auto *name = setup->findChild<QLineEdit *>(QStringLiteral("schoolNameField"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    // Selecting everything first makes the typed text replace "Hill School" instead of being added
    // to it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Dale School"));

    // As the window manager asks: the title bar's close button, Alt+F4.
    app->windowHandle()->close();
    ConfirmationDialog *question = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // It is looked up by object name and must be open, not only created, before its button
            // is clicked.
            question = app->findChild<ConfirmationDialog *>(QStringLiteral("discardQuestion"));
            return question && question->isOpen();
        },
        5000));
    EXPECT_TRUE(app->isVisible());
    EXPECT_EQ(currentPage<SchoolSetupScreen>(), setup);

    click(question->confirmButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app->isVisible(); }, 5000));
    // The typed "Dale School" was never stored, so discarding leaves the name set at sign-in.
    EXPECT_EQ(school->school().name, QStringLiteral("Hill School"));
}
