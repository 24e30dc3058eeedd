/*
 * Drives the sign-in screen against the cloud emulators and checks the messages that the service's
 * real answers produce: an unknown account, a wrong password, a registration, a password reset,
 * and an answer that arrives after the screen is gone. SetUp fails the test when any emulator is
 * missing. It also shortens the profile load delay before opening the screen. Accounts are created
 * directly through the stack's auth object and then signed out again. Every test uses a fresh
 * unique email, so no test depends on accounts left behind by another.
 */
#include "auth_screen_fixture.h"

#include <auth_message_box.h>
#include <theme.h>

#include <QCoroTask>
#include "await_task.h"

namespace {

// Gives the sign-out a bool result, so it can go through awaitTask and be checked with
// ASSERT_TRUE.
QCoro::Task<bool> signOutOf(std::shared_ptr<AccountProvider> provider)
{
    co_await provider->signOut();
    co_return true;
}

class AuthScreenCloud : public AuthScreenFixture
{
protected:
    void SetUp() override
    {
        const QString missing = CloudTestStack::missingEmulators();
        ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
        // The fixture's default delay is 60000 ms; 50 ms lets the profile of a signed-in account
        // load within the tests' waits.
        loadDelay = std::chrono::milliseconds(50);
        open();
    }

    void createAccount(const QString &email)
    {
        // Creating the user also signs it in, so the test signs out and waits for the provider to
        // see that before the form is used.
        awaitTask(stack->auth()->createUserWithEmailAndPassword(email, password));
        awaitTask(stack->auth()->signOut());
        ASSERT_TRUE(waitUntil([&] { return !provider->isSignedIn(); }));
    }

    // Waits for the message line to show text.
    bool waitForMessage(const QString &text)
    {
        return waitUntil([&] {
            // The box is looked up again on each poll, and it counts only once it is visible with
            // exactly the expected text.
            auto *box = screen->findChild<AuthMessageBox *>(QStringLiteral("messageBox"));
            return box && box->isVisible() && box->text() == text;
        });
    }

    const QString password = QStringLiteral("correct horse 42");
};

} // namespace

TEST_F(AuthScreenCloud, FailedSignInShowsTheFriendlyMessageUntilTheModeChanges)
{
    type("emailField", CloudTestStack::uniqueEmail());
    type("passwordField", password);
    click("submitButton");

    // The email was never registered, so the service answers that no such account exists.
    ASSERT_TRUE(waitForMessage(QStringLiteral("No account found for this email.")));
    auto *box = child<AuthMessageBox>("messageBox");
    EXPECT_TRUE(box->isError());
    EXPECT_EQ(box->borderColor(), theme::color(theme::errorRed));
    EXPECT_TRUE(child<QPushButton>("submitButton")->isEnabled());
    EXPECT_FALSE(provider->isSignedIn());

    // Field messages of a later, invalid submission, then the switch removes both kinds.
    type("passwordField", QStringLiteral("12345"));
    click("submitButton");
    // The too-short password is caught by the form and nothing is sent; switching mode then clears
    // this field message and the earlier service message.
    ASSERT_EQ(errorOf("passwordField"), QStringLiteral("Minimum 6 characters"));
    click("forgotPasswordLink");
    EXPECT_FALSE(messageShown());
    EXPECT_EQ(errorOf("passwordField"), QString());
}

TEST_F(AuthScreenCloud, WrongPasswordShowsIncorrectPassword)
{
    const QString email = CloudTestStack::uniqueEmail();
    createAccount(email);
    type("emailField", email);
    type("passwordField", QStringLiteral("not the password"));
    click("submitButton");
    EXPECT_TRUE(waitForMessage(QStringLiteral("Incorrect password.")));
    EXPECT_FALSE(provider->isSignedIn());
}

TEST_F(AuthScreenCloud, RegistrationThenSignInReachTheService)
{
    const QString email = CloudTestStack::uniqueEmail();
    click("registerLink");
    // Spaces around the name and before the email are typed on purpose: the account must end up
    // with the trimmed name and the bare email.
    type("nameField", QStringLiteral("  Ada Lovelace "));
    type("emailField", QStringLiteral(" ") + email);
    type("passwordField", password);
    type("confirmPasswordField", password);
    click("submitButton");

    ASSERT_TRUE(waitForMessage(QStringLiteral("Account created! A verification email has been sent.")));
    EXPECT_FALSE(screen->isMessageError());
    EXPECT_EQ(child<AuthMessageBox>("messageBox")->borderColor(), theme::color(theme::successGreen));
    EXPECT_TRUE(provider->isSignedIn());
    EXPECT_EQ(provider->account().name, QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(provider->account().email, email);

    // Signs out through the provider rather than the screen, then waits for the provider to report
    // it.
    ASSERT_TRUE(awaitTask(signOutOf(provider)));
    ASSERT_TRUE(waitUntil([&] { return !provider->isSignedIn(); }));
    click("backToSignInLink");
    type("emailField", email);
    type("passwordField", password);
    click("submitButton");

    ASSERT_TRUE(waitUntil([&] { return provider->isSignedIn() && !provider->isLoading(); }));
    EXPECT_EQ(provider->firebaseUser()->email, email);
    // A successful sign-in leaves the screen to the gate: no message of its own.
    EXPECT_FALSE(messageShown());
}

TEST_F(AuthScreenCloud, PasswordResetShowsTheSuccessText)
{
    const QString email = CloudTestStack::uniqueEmail();
    createAccount(email);
    click("forgotPasswordLink");
    // The trailing spaces are dropped before sending, so the reset reaches the account just
    // created.
    type("emailField", email + QStringLiteral("  "));
    click("submitButton");

    ASSERT_TRUE(waitForMessage(QStringLiteral("Password reset email sent. Check your inbox.")));
    EXPECT_FALSE(screen->isMessageError());
    // A reset does not make the holder busy.
    EXPECT_TRUE(child<QPushButton>("submitButton")->isEnabled());
}

TEST_F(AuthScreenCloud, AnswerAfterTheScreenWentIsDropped)
{
    type("emailField", CloudTestStack::uniqueEmail());
    type("passwordField", password);
    click("submitButton");
    // The request is still in flight here; the QPointer turns null on deletion, so TearDown's
    // later delete does nothing.
    ASSERT_TRUE(provider->isLoading());
    delete screen.data();

    ASSERT_TRUE(waitUntil([&] { return !provider->isLoading(); }));
    // The holder answered; the screen that asked is gone and nothing showed it.
    EXPECT_EQ(provider->error(), QStringLiteral("No account found for this email."));
    EXPECT_TRUE(screen.isNull());
}
