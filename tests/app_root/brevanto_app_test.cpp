/*
 * Checks BrevantoApp as the root of the program: its auth gate goes from waiting to the sign-in
 * screen to the home screen and back, and the account and school holders are made only when
 * something first reads them and are disposed with the root. Other tests start the app with no
 * auth object, with a store file that cannot grow, or with store files that cannot be read as
 * written, and check what is logged and shown in a red snack bar. The fixture only prepares the
 * emulators; each test builds its app through makeApp or by hand, so it can choose the auth object
 * and the store.
 */
#include "../storage/catch_error.h"
#include "../storage/file_size_limit.h"
#include "app_cloud_stack.h"
#include "cloud_test_stack.h"
#include "log_capture.h"

#include "await_task.h"
#include "let_time_pass.h"

#include <auth_screen.h>
#include <brevanto_app.h>
#include <circular_progress.h>
#include <home_screen.h>
#include <key_value_store.h>
#include <navigation_stack.h>
#include <snack_bar.h>
#include <theme.h>
#include <timetable_slot.h>

#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

const QString password = QStringLiteral("correct horse 42");

class BrevantoAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString missing = CloudTestStack::missingEmulators();
        ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
        stack.initializeDefaultApp();
    }

    // The auth object is a parameter so that one test can pass nullptr and see the root fail.
    std::unique_ptr<BrevantoApp> makeApp(std::shared_ptr<FirebaseAuth> auth)
    {
        auto app = std::make_unique<BrevantoApp>(
            stack.messenger(), std::move(auth),
            BrevantoAppSettings{.store = stack.store(),
                                .account = {.profileLoadDelay = std::chrono::milliseconds(50)},
                                .school = {.syncDelay = std::chrono::milliseconds(100)}});
        app->resize(1000, 720);
        app->show();
        return app;
    }

    // A user that exists in the emulator but is not signed in.
    QString registeredUser()
    {
        const QString email = CloudTestStack::uniqueEmail();
        // The user is made and then signed out, so the app starts signed out with an account it
        // can sign into; uid is kept to compare with the school holder's lastSyncUid.
        uid = awaitTask(stack.auth()->createUserWithEmailAndPassword(email, password)).uid;
        awaitTask(stack.auth()->signOut());
        return email;
    }

    void signInThroughTheScreen(QWidget *screen, const QString &email)
    {
        // The fields are found by object name; the ASSERT returns only from this helper, and the
        // test then fails on the state wait.
        auto *emailField = screen->findChild<QLineEdit *>(QStringLiteral("emailField"));
        auto *passwordField = screen->findChild<QLineEdit *>(QStringLiteral("passwordField"));
        auto *submit = screen->findChild<QPushButton *>(QStringLiteral("submitButton"));
        ASSERT_TRUE(emailField && passwordField && submit);
        QTest::keyClicks(emailField, email);
        QTest::keyClicks(passwordField, password);
        // With no position given, QTest clicks the button's centre.
        QTest::mouseClick(submit, Qt::LeftButton);
    }

    // Static and taking the app by reference, because the app belongs to each test, not to the
    // fixture.
    static bool waitForState(BrevantoApp &app, _AuthGate::State state)
    {
        return QTest::qWaitFor([&] { return app.gate()->state() == state; }, 20000);
    }

    AppCloudStack stack;
    QString uid;
};

} // namespace

// Follows the gate through all three states on one app, checking which page it shows and which
// holders exist at each step.
TEST_F(BrevantoAppTest, TheGateWaitsThenFollowsSignInAndSignOut)
{
    const QString email = registeredUser();
    std::unique_ptr<BrevantoApp> app = makeApp(std::make_shared<FirebaseAuth>(stack.messenger()));
    EXPECT_EQ(app->windowTitle(), QStringLiteral("Brevanto"));
    ASSERT_NE(app->gate(), nullptr);
    EXPECT_EQ(app->navigation()->rootPage(), app->gate());

    // Before the first authentication state: the navy page with the white ring, and no holder yet.
    EXPECT_EQ(app->gate()->state(), _AuthGate::State::Waiting);
    QWidget *waiting = app->gate()->content();
    ASSERT_NE(waiting, nullptr);
    // The waiting page is recognised by its object name and its "page" property.
    EXPECT_EQ(waiting->objectName(), QStringLiteral("authGateWaiting"));
    EXPECT_EQ(waiting->property("page").toString(), QStringLiteral("navy"));
    auto *ring = waiting->findChild<CircularProgress *>(QStringLiteral("authGateProgress"));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->color(), theme::color(theme::textOnDark));
    // Before the first auth state, neither holder has been made.
    EXPECT_FALSE(app->holders().isCreated<AccountProvider>());
    EXPECT_FALSE(app->holders().isCreated<SchoolProvider>());

    ASSERT_TRUE(waitForState(*app, _AuthGate::State::SignedOut));
    auto *authScreen = qobject_cast<AuthScreen *>(app->gate()->content());
    ASSERT_NE(authScreen, nullptr);
    EXPECT_TRUE(app->holders().isCreated<AccountProvider>());
    // The sign-in screen makes the account holder; the school holder waits until something reads
    // it.
    EXPECT_FALSE(app->holders().isCreated<SchoolProvider>()) << "nobody has read the school holder yet";
    {
        // What the screen's unawaited work lets through ends in the uncaught-error hook.
        LogCapture log;
        // Emitting the screen's signal by hand checks that the root routes it to the zone hook:
        // exactly one line, tagged, with the text and then a line break.
        Q_EMIT authScreen->uncaughtError(std::make_exception_ptr(std::runtime_error("the sign-in could not be stored")));
        ASSERT_EQ(log.lines.size(), 1);
        EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("[ZoneError] the sign-in could not be stored\n")));
    }

    signInThroughTheScreen(authScreen, email);
    ASSERT_TRUE(waitForState(*app, _AuthGate::State::SignedIn));
    auto *homeScreen = qobject_cast<HomeScreen *>(app->gate()->content());
    ASSERT_NE(homeScreen, nullptr);
    {
        LogCapture log;
        Q_EMIT homeScreen->uncaughtError(std::make_exception_ptr(std::runtime_error("the reset could not be saved")));
        ASSERT_EQ(log.lines.size(), 1);
        EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("[ZoneError] the reset could not be saved\n")));
    }
    const std::shared_ptr<AccountProvider> account = app->holders().read<AccountProvider>();
    ASSERT_TRUE(account->firebaseUser().has_value());
    // The emulator user never verified its address, and the gate still shows the home screen.
    EXPECT_FALSE(account->firebaseUser()->emailVerified) << "an unverified user still gets the home screen";
    ASSERT_TRUE(app->holders().isCreated<SchoolProvider>());
    const std::shared_ptr<SchoolProvider> school = app->holders().read<SchoolProvider>();
    // Handed the account holder when it was made, with the user already signed in.
    EXPECT_EQ(school->lastSyncUid(), std::optional<QString>(uid));

    awaitTask(account->signOut());
    ASSERT_TRUE(waitForState(*app, _AuthGate::State::SignedOut));
    EXPECT_NE(qobject_cast<AuthScreen *>(app->gate()->content()), nullptr);
    // The account holder's notification hands it over again, so the school holder forgets the user.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !school->lastSyncUid().has_value(); }, 5000));
    // Sign-out swaps the gate's page but keeps both holders the same objects.
    EXPECT_EQ(app->holders().read<SchoolProvider>(), school) << "the same school holder stays in place";
    EXPECT_EQ(app->holders().read<AccountProvider>(), account);
}

TEST_F(BrevantoAppTest, TheHoldersLiveUntilTheRootIsTakenDown)
{
    std::unique_ptr<BrevantoApp> app = makeApp(std::make_shared<FirebaseAuth>(stack.messenger()));
    // Reading the holders before the first state makes both of them, even though nobody is signed
    // in.
    const std::shared_ptr<SchoolProvider> school = app->holders().read<SchoolProvider>();
    const std::shared_ptr<AccountProvider> account = app->holders().read<AccountProvider>();
    // The first authentication state rebuilds the gate's page; the holders outlive that.
    ASSERT_TRUE(waitForState(*app, _AuthGate::State::SignedOut));
    EXPECT_FALSE(school->disposed());
    EXPECT_FALSE(account->disposed());
    // Destroying the root disposes both holders, though the test still holds shared pointers to
    // them.
    app.reset();
    EXPECT_TRUE(school->disposed());
    EXPECT_TRUE(account->disposed());
}

TEST_F(BrevantoAppTest, WithoutTheCloudAppTheGateAndHoldersFailAndTheFailureIsLogged)
{
    LogCapture log;
    // With no auth object there is no gate: the root shows a page named rootError, and the failure
    // is logged as a framework error naming the missing default app.
    std::unique_ptr<BrevantoApp> app = makeApp(nullptr);
    EXPECT_EQ(app->gate(), nullptr);
    EXPECT_EQ(app->navigation()->rootPage()->objectName(), QStringLiteral("rootError"));
    const qsizetype failure = log.indexOf(QStringLiteral("[FrameworkError] "));
    ASSERT_GE(failure, 0) << log.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(log.lines[failure].contains(QStringLiteral("No Firebase App '[DEFAULT]'")));
    // The school holder cannot be made, so reading it throws, and the account holder is never
    // created.
    EXPECT_THROW(app->holders().read<SchoolProvider>(), std::runtime_error);
    EXPECT_FALSE(app->holders().isCreated<AccountProvider>());
}

TEST_F(BrevantoAppTest, AnEditThatIsNotStoredIsToldEveryTimeInARedSnackBar)
{
    std::unique_ptr<BrevantoApp> app = makeApp(std::make_shared<FirebaseAuth>(stack.messenger()));
    const std::shared_ptr<SchoolProvider> school = app->holders().read<SchoolProvider>();
    // The app has settled on its first page before the store is made to fail.
    ASSERT_TRUE(waitForState(*app, _AuthGate::State::SignedOut));
    // Caps the size a file may grow to at the store file's current size plus 512 bytes, then
    // stores a 65,536-letter school name. For a 3,000-byte file the cap is 3,512, far too small
    // for that name, so the write fails and the awaited error is set. A negative size is clamped
    // to 0, so the cap is never below 512. The limit is a local of the lambda, so it is in scope
    // only for that one edit.
    const auto failingEdit = [&](QChar letter) {
        QFile file(stack.store()->filePath());
        const FileSizeLimit limit(rlim_t(std::max<qint64>(file.size(), 0) + 512));
        EXPECT_TRUE(limit.active());
        return awaitTask(catchError(school->updateSchool(School{.name = QString(64 * 1024, letter)}))).error;
    };

    // Two rounds with different names check that the message comes again, not only for the first
    // failure.
    for (const QChar letter : {QLatin1Char('a'), QLatin1Char('b')}) {
        EXPECT_TRUE(failingEdit(letter));
        SnackBar *shown = SnackBar::current(app.get());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text(), QStringLiteral("Your changes could not be saved: the data file would be larger than "
                                                "the system allows. They are kept only until Brevanto closes."));
        EXPECT_EQ(shown->backgroundColor(), SnackBar::colorFor(SnackBar::Kind::Error));
        shown->dismiss();
        // The bar must be gone before the next round, so that SnackBar::current then finds the new
        // one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return SnackBar::current(app.get()) == nullptr; }, 10000));
    }
}

// Each case writes a store file to a fresh folder and starts an app on it, then expects one red
// snack bar naming the kept copy, one matching log line and the given number of loaded timetables.
TEST_F(BrevantoAppTest, SavedTimetablesThatCannotBeReadAreToldAtStartInOneRedSnackBarAndALogLine)
{
    const QDateTime made = QDateTime::currentDateTime().addDays(-1);
    const TimetableSlot readable{.id = QStringLiteral("slot-1"), .name = QStringLiteral("Hill"), .createdAt = made,
                                 .updatedAt = made, .school = School{.name = QStringLiteral("Hill")}};
    // Builds a file whose only key is "slots", with the value given by KeyValueStore::literalOf
    // for the list text.
    const auto fileOf = [](const QString &slots) { return "{\"slots\":" + KeyValueStore::literalOf(slots) + "}"; };
    // A list holding one well-formed timetable, used by the second and third cases.
    const QString readableList = QStringLiteral("[") + json::dump(readable._toJson()) + QStringLiteral("]");
    const struct
    {
        const char *name;
        QByteArray file;
        const char *copy;
        // The snack bar fills %1 with the file name and the copy suffix; the log fills it with the
        // full path.
        QString message; // %1: the copy
        // How many timetables the school holder must hold after start: 0 when the list is cut off,
        // 1 when one good entry is kept.
        qsizetype loaded;
    } cases[] = {
        {"a list that cannot be read", fileOf(QStringLiteral("[1,")), ".slots.unreadable",
         QStringLiteral("Your saved timetables could not be read. They were kept as %1; Brevanto started with an "
                        "empty list."),
         0},
        {"one timetable that cannot be read", fileOf(readableList.chopped(1) + QStringLiteral(",1]")), ".slots.unreadable",
         QStringLiteral("1 of your saved timetables could not be read. The list as it was is kept as %1; Brevanto "
                        "started with the others."),
         1},
        {"a key that stands twice", fileOf(QStringLiteral("[]")).chopped(1) + ",\"slots\":" + KeyValueStore::literalOf(readableList) + "}",
         ".unreadable",
         QStringLiteral("Your data file could not be read as written: a setting stood in it more than once, and "
                        "Brevanto took the last. The file as it was is kept as %1."),
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("preferences.json"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
        }
        LogCapture log;
        // No delays are set here, and the store is the case's own file, not the stack's.
        auto app = std::make_unique<BrevantoApp>(stack.messenger(), std::make_shared<FirebaseAuth>(stack.messenger()),
                                                 BrevantoAppSettings{.store = std::make_shared<KeyValueStore>(path)});
        app->resize(1000, 720);
        app->show();
        const std::shared_ptr<SchoolProvider> school = app->holders().read<SchoolProvider>();

        EXPECT_TRUE(QTest::qWaitFor([&] { return SnackBar::current(app.get()) != nullptr; }, 20000));
        SnackBar *shown = SnackBar::current(app.get());
        ASSERT_TRUE(shown);
        // The message shown to the user names only "preferences.json" plus the suffix, while the
        // log line below uses the full path.
        EXPECT_EQ(shown->text(), c.message.arg(QStringLiteral("preferences.json") + QLatin1String(c.copy)));
        EXPECT_EQ(shown->backgroundColor(), SnackBar::colorFor(SnackBar::Kind::Error));
        EXPECT_EQ(school->slots().size(), c.loaded);
        const QString logged = c.message.arg(path + QLatin1String(c.copy));
        EXPECT_EQ(log.count(QStringLiteral("[SchoolProvider] ") + logged), 1)
            << log.lines.join(QLatin1Char('|')).toStdString();
        // Only the one message: nothing queued behind it.
        shown->dismiss();
        letTimePass(std::chrono::milliseconds(300)); // shows that no second message follows
        EXPECT_EQ(SnackBar::current(app.get()), nullptr);
    }
}
