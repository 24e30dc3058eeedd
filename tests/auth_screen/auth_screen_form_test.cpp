/*
 * Tests the sign-in form against a ProbeAuthServer that records the requests it receives and can
 * hold them unanswered. Table-driven cases cover the messages under each field and the request a
 * valid form sends in each mode. Other cases cover what a mode switch shows and clears, the shared
 * password visibility control, the busy state during a held request, Return handling in fields and
 * on links, focus indication on every tab stop, and layout at narrow widths. Where a test must
 * show that nothing was sent, it waits a fixed time with letTimePass, because a missing request
 * cannot be polled for. dropHeld releases a held request, which ends the provider's operation with
 * an error.
 */
#include "let_time_pass.h"
#include "auth_screen_fixture.h"
#include "probe_auth_server.h"
#include "widget_checks.h"

#include <auth_message_box.h>
#include <circular_progress.h>

#include <QApplication>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using Mode = AuthScreen::AuthMode;

// One table row: the mode, the texts typed, the message expected under each field, and, for a
// valid form, the method and the trimmed email the server must receive. A field that the mode
// hides is not typed into, and errorOf reports it as empty.
struct ValidationCase
{
    const char *name;
    Mode mode;
    const char *fullName;
    const char *email;
    const char *password;
    const char *confirmation;
    // The messages under the fields; "" where the field passes.
    const char *nameError;
    const char *emailError;
    const char *passwordError;
    const char *confirmationError;
    // The request the form sends, or nullptr when it must send nothing.
    const char *sentMethod;
    const char *sentEmail;
};

// Lets gtest print a row by its name instead of dumping its bytes.
void PrintTo(const ValidationCase &row, std::ostream *out)
{
    *out << row.name;
}

class AuthScreenForm : public AuthScreenFixture
{
protected:
    void SetUp() override
    {
        server = std::make_unique<ProbeAuthServer>();
        open(server->host());
    }

    // Login needs no click, because the screen opens in login mode; the other two links are only
    // shown in login mode, so this must be called from there.
    void goTo(Mode mode)
    {
        if (mode == Mode::register_)
            click("registerLink");
        else if (mode == Mode::forgotPassword)
            click("forgotPasswordLink");
        ASSERT_EQ(screen->mode(), mode);
    }

    std::unique_ptr<ProbeAuthServer> server;
};

class AuthScreenValidation : public AuthScreenForm,
                             public ::testing::WithParamInterface<ValidationCase>
{
};

} // namespace

TEST_P(AuthScreenValidation, ShowsTheMessagesAndSendsOnlyAValidForm)
{
    const ValidationCase &row = GetParam();
    // Types only the fields that the row's mode shows.
    goTo(row.mode);
    if (row.mode == Mode::register_)
        type("nameField", QString::fromUtf8(row.fullName));
    type("emailField", QString::fromUtf8(row.email));
    if (row.mode != Mode::forgotPassword)
        type("passwordField", QString::fromUtf8(row.password));
    if (row.mode == Mode::register_)
        type("confirmPasswordField", QString::fromUtf8(row.confirmation));

    click("submitButton");

    EXPECT_EQ(errorOf("nameField"), QString::fromUtf8(row.nameError));
    EXPECT_EQ(errorOf("emailField"), QString::fromUtf8(row.emailError));
    EXPECT_EQ(errorOf("passwordField"), QString::fromUtf8(row.passwordError));
    EXPECT_EQ(errorOf("confirmPasswordField"), QString::fromUtf8(row.confirmationError));
    // A null method marks a row whose form is invalid.
    if (!row.sentMethod) {
        // An invalid form sends nothing, not even later: only a pause can show that.
        letTimePass(std::chrono::milliseconds(300));
        EXPECT_TRUE(server->requests().isEmpty());
        EXPECT_FALSE(messageShown());
        return;
    }
    ASSERT_TRUE(waitUntil([&] { return !server->requests().isEmpty(); }, 5000));
    const ProbeAuthServer::Request &sent = server->requests().first();
    EXPECT_EQ(sent.method, QString::fromUtf8(row.sentMethod));
    // The email is sent trimmed, while the password goes exactly as typed; a password of six
    // spaces therefore passes the length check and is sent.
    EXPECT_EQ(sent.body.value(QStringLiteral("email")).toString(),
              QString::fromUtf8(row.sentEmail));
    if (row.mode != Mode::forgotPassword) {
        EXPECT_EQ(sent.body.value(QStringLiteral("password")).toString(),
                  QString::fromUtf8(row.password));
    }
    // The dropped request ends the operation, and the busy state with it.
    EXPECT_TRUE(waitUntil([&] { return !provider->isLoading(); }, 5000));
}

// Rows are named for the one rule they test; for example, ConfirmationOffByOne differs from
// RegisterValid only in its confirmation, so the only message is under that field. The lambda
// turns each row's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Fields, AuthScreenValidation,
    ::testing::Values(
        ValidationCase{"LoginEmpty", Mode::login, "", "", "", "", "", "Enter email",
                       "Enter password", "", nullptr, nullptr},
        ValidationCase{"EmailOfSpaces", Mode::login, "", "   ", "secret1", "", "", "Enter email",
                       "", "", nullptr, nullptr},
        ValidationCase{"EmailWithoutAt", Mode::login, "", "ada.example.com", "secret1", "", "",
                       "Enter a valid email", "", "", nullptr, nullptr},
        ValidationCase{"PasswordOfFive", Mode::login, "", "ada@example.com", "12345", "", "", "",
                       "Minimum 6 characters", "", nullptr, nullptr},
        ValidationCase{"PasswordOfSixSentAsTyped", Mode::login, "", "  ada@example.com ", "123456",
                       "", "", "", "", "", "accounts:signInWithPassword", "ada@example.com"},
        ValidationCase{"PasswordOfSixSpaces", Mode::login, "", "ada@example.com", "      ", "", "",
                       "", "", "", "accounts:signInWithPassword", "ada@example.com"},
        ValidationCase{"NameOfSpaces", Mode::register_, "   ", "ada@example.com", "secret1",
                       "secret1", "Enter your name", "", "", "", nullptr, nullptr},
        ValidationCase{"ConfirmationOffByOne", Mode::register_, "Ada", "ada@example.com", "secret1",
                       "secret2", "", "", "", "Passwords do not match", nullptr, nullptr},
        ValidationCase{"RegisterEmpty", Mode::register_, "", "", "", "", "Enter your name",
                       "Enter email", "Enter password", "", nullptr, nullptr},
        ValidationCase{"RegisterValid", Mode::register_, " Ada Lovelace ", " ada@example.com",
                       "secret1", "secret1", "", "", "", "", "accounts:signUp", "ada@example.com"},
        ValidationCase{"ResetEmpty", Mode::forgotPassword, "", "", "", "", "", "Enter email", "",
                       "", nullptr, nullptr},
        ValidationCase{"ResetWithoutAt", Mode::forgotPassword, "", "ada", "", "", "",
                       "Enter a valid email", "", "", nullptr, nullptr},
        ValidationCase{"ResetValid", Mode::forgotPassword, "", "ada@example.com  ", "", "", "", "",
                       "", "", "accounts:sendOobCode", "ada@example.com"}),
    [](const ::testing::TestParamInfo<ValidationCase> &info) { return info.param.name; });

namespace {

// One row per link: the mode the link leads to, the texts expected in that mode, and which
// optional fields it shows.
struct ModeCase
{
    const char *name;
    const char *link;
    Mode mode;
    const char *subtitle;
    const char *heading;
    const char *submit;
    bool nameShown;
    bool passwordShown;
    bool confirmationShown;
};

void PrintTo(const ModeCase &row, std::ostream *out)
{
    *out << row.name;
}

class AuthScreenModes : public AuthScreenForm, public ::testing::WithParamInterface<ModeCase>
{
};

} // namespace

TEST_P(AuthScreenModes, SwitchShowsTheModeAndClearsMessages)
{
    const ModeCase &row = GetParam();
    // The back-to-sign-in link only appears outside login mode, so that row starts by going to
    // register mode.
    if (row.mode == Mode::login) // the way back starts in register mode
        click("registerLink");
    // Field messages from a failed submission, and a text that outlives the switch.
    type("emailField", QStringLiteral("not-an-address"));
    // With an invalid email and an empty password, submitting puts messages under both fields, so
    // the switch has something to clear.
    click("submitButton");
    ASSERT_EQ(errorOf("emailField"), QStringLiteral("Enter a valid email"));
    ASSERT_EQ(errorOf("passwordField"), QStringLiteral("Enter password"));

    click(row.link);

    EXPECT_EQ(screen->mode(), row.mode);
    EXPECT_EQ(child<QLabel>("subtitle")->text(), QString::fromUtf8(row.subtitle));
    EXPECT_EQ(child<QLabel>("heading")->text(), QString::fromUtf8(row.heading));
    EXPECT_EQ(child<QPushButton>("submitButton")->text(), QString::fromUtf8(row.submit));
    EXPECT_EQ(child<QWidget>("nameFieldBox")->isVisible(), row.nameShown);
    EXPECT_TRUE(child<QWidget>("emailFieldBox")->isVisible());
    EXPECT_EQ(child<QWidget>("passwordFieldBox")->isVisible(), row.passwordShown);
    EXPECT_EQ(child<QWidget>("confirmPasswordFieldBox")->isVisible(), row.confirmationShown);
    EXPECT_EQ(child<QWidget>("registerLink")->isVisible(), row.mode == Mode::login);
    EXPECT_EQ(child<QWidget>("forgotPasswordLink")->isVisible(), row.mode == Mode::login);
    EXPECT_EQ(child<QWidget>("backToSignInLink")->isVisible(), row.mode != Mode::login);
    // After the switch, no field message and no service message remain, while the typed email is
    // kept.
    for (const char *fieldName :
         {"nameField", "emailField", "passwordField", "confirmPasswordField"})
        EXPECT_EQ(errorOf(fieldName), QString()) << fieldName;
    EXPECT_FALSE(messageShown());
    EXPECT_EQ(field("emailField")->text(), QStringLiteral("not-an-address"));
    // The form was invalid, so the server never saw a request.
    EXPECT_TRUE(server->requests().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Links, AuthScreenModes,
    ::testing::Values(ModeCase{"Register", "registerLink", Mode::register_, "Create your account",
                               "Create Account", "Create Account", true, true, true},
                      ModeCase{"ForgotPassword", "forgotPasswordLink", Mode::forgotPassword,
                               "Reset your password", "Forgot Password", "Send Reset Email", false,
                               false, false},
                      ModeCase{"BackToSignIn", "backToSignInLink", Mode::login,
                               "Sign in to continue", "Welcome Back", "Sign In", false, true,
                               false}),
    [](const ::testing::TestParamInfo<ModeCase> &info) { return info.param.name; });

// The screen opens in login mode with both messages hidden and the password masked.
TEST_F(AuthScreenForm, StartsInLoginModeWithHiddenPasswordsAndNoMessage)
{
    EXPECT_EQ(screen->mode(), Mode::login);
    EXPECT_EQ(child<QLabel>("heading")->text(), QStringLiteral("Welcome Back"));
    EXPECT_TRUE(screen->passwordsHidden());
    EXPECT_EQ(field("passwordField")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(messageShown());
    EXPECT_TRUE(field("emailField")->text().isEmpty());
}

TEST_F(AuthScreenForm, OneControlShowsAndHidesBothPasswords)
{
    goTo(Mode::register_);
    // The confirmation follows the password's control and has none of its own.
    EXPECT_EQ(screen->findChild<QToolButton *>(QStringLiteral("confirmPasswordFieldTrailing")),
              nullptr);
    auto *control = child<QToolButton>("passwordFieldTrailing");
    // The icon is captured at size 20 to compare against after each press.
    const QImage hiddenIcon = control->icon().pixmap(20).toImage();

    click("passwordFieldTrailing");
    EXPECT_FALSE(screen->passwordsHidden());
    EXPECT_EQ(field("passwordField")->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(field("confirmPasswordField")->echoMode(), QLineEdit::Normal);
    // Showing the passwords also changes the control's icon, and hiding them again restores the
    // first one.
    EXPECT_NE(control->icon().pixmap(20).toImage(), hiddenIcon);

    click("passwordFieldTrailing");
    EXPECT_TRUE(screen->passwordsHidden());
    EXPECT_EQ(field("passwordField")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field("confirmPasswordField")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control->icon().pixmap(20).toImage(), hiddenIcon);
}

TEST_F(AuthScreenForm, PendingSignInDisablesOnlyTheSubmitButton)
{
    // Holding makes the server keep the request unanswered, so the busy state can be examined.
    server->setHolding(true);
    type("emailField", QStringLiteral("ada@example.com"));
    type("passwordField", QStringLiteral("secret1"));
    click("submitButton");
    ASSERT_TRUE(waitUntil([&] { return !server->requests().isEmpty(); }, 5000));

    auto *submit = child<QPushButton>("submitButton");
    auto *spinner = child<CircularProgress>("submitProgress");
    EXPECT_TRUE(provider->isLoading());
    EXPECT_FALSE(submit->isEnabled());
    // While busy, the submit button shows a spinner in place of its text.
    EXPECT_TRUE(submit->text().isEmpty());
    EXPECT_TRUE(spinner->isVisible());
    // The links and the visibility control keep working; the request goes on.
    click("passwordFieldTrailing");
    EXPECT_FALSE(screen->passwordsHidden());
    click("registerLink");
    EXPECT_EQ(screen->mode(), Mode::register_);
    EXPECT_FALSE(submit->isEnabled());

    // Releasing the request makes the provider finish with an error, which then shows in register
    // mode with that mode's button text.
    server->dropHeld();
    ASSERT_TRUE(waitUntil([&] { return !provider->isLoading(); }, 5000));
    EXPECT_TRUE(submit->isEnabled());
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_EQ(submit->text(), QStringLiteral("Create Account"));
    // The answer of the sign-in shows in the mode now on screen.
    EXPECT_EQ(screen->mode(), Mode::register_);
    ASSERT_TRUE(messageShown());
    EXPECT_TRUE(screen->isMessageError());
    // The message box shows the provider's error, or an empty text when there is none.
    EXPECT_EQ(child<AuthMessageBox>("messageBox")->text(), provider->error().value_or(QString()));
}

TEST_F(AuthScreenForm, UserManualLinkWorksInEveryMode)
{
    // Counts one signal per press across the three modes.
    QSignalSpy opened(screen.data(), &AuthScreen::userManualRequested);
    click("userManualButton");
    goTo(Mode::register_);
    click("userManualButton");
    click("backToSignInLink");
    goTo(Mode::forgotPassword);
    click("userManualButton");
    EXPECT_EQ(opened.count(), 3);
}

namespace {

// Presses a key where the user's keyboard focus is, after moving it to the named control.
void pressIn(QWidget *target, Qt::Key key)
{
    // A key click reaches a widget only if its window is active and the widget has focus; both are
    // asserted, so a failed focus shows here and not as a missing request later.
    target->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(target->window()));
    target->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), target);
    QTest::keyClick(target, key);
}

} // namespace

TEST_F(AuthScreenForm, ReturnInAFieldSubmitsTheFormOnceAsTheButtonWould)
{
    server->setHolding(true);
    type("emailField", QStringLiteral("ada@example.com"));
    type("passwordField", QStringLiteral("secret1"));
    // Return in a field submits the form and sends the login request, as a click on the button
    // would.
    pressIn(field("passwordField"), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !server->requests().isEmpty(); }, 5000));
    EXPECT_EQ(server->requests().first().method, QStringLiteral("accounts:signInWithPassword"));

    // The button is disabled while the sign-in runs, and so is the key.
    QTest::keyClick(field("emailField"), Qt::Key_Enter, Qt::KeypadModifier);
    // No second request may follow: only a pause can show that.
    letTimePass(std::chrono::milliseconds(200));
    EXPECT_EQ(server->requests().size(), 1);
    server->dropHeld();
    ASSERT_TRUE(waitUntil([&] { return !provider->isLoading(); }, 5000));
}

TEST_F(AuthScreenForm, ReturnInAnInvalidFormShowsTheMessagesAndSendsNothing)
{
    goTo(Mode::forgotPassword);
    type("emailField", QStringLiteral("ada"));
    pressIn(field("emailField"), Qt::Key_Return);
    EXPECT_EQ(errorOf("emailField"), QStringLiteral("Enter a valid email"));
    // Nothing is sent, not even later: only a pause can show that.
    letTimePass(std::chrono::milliseconds(200));
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(AuthScreenForm, ReturnOnAFocusedLinkFollowsTheLinkInsteadOfSubmitting)
{
    type("emailField", QStringLiteral("ada@example.com"));
    type("passwordField", QStringLiteral("secret1"));
    // A focused link handles Return itself and switches the mode instead of submitting the filled
    // form.
    pressIn(child<QPushButton>("registerLink"), Qt::Key_Return);
    EXPECT_EQ(screen->mode(), Mode::register_);
    // The link has gone with its mode; the keyboard goes on in the form's first field.
    EXPECT_EQ(QApplication::focusWidget(), field("nameField"));
    // Return on the link sends nothing, not even later: only a pause can show that.
    letTimePass(std::chrono::milliseconds(200));
    EXPECT_TRUE(server->requests().isEmpty());

    pressIn(child<QPushButton>("backToSignInLink"), Qt::Key_Return);
    EXPECT_EQ(screen->mode(), Mode::login);
    EXPECT_EQ(QApplication::focusWidget(), field("emailField"));
}

TEST_F(AuthScreenForm, EveryTabStopShowsThatItHasTheFocusInEveryMode)
{
    for (const Mode mode : {Mode::login, Mode::register_}) {
        if (mode == Mode::register_)
            goTo(mode);
        // Collects the widgets that Tab visits in the current mode.
        const QList<QWidget *> stops = widgetChecks::visitedByTab(screen);
        // The fields, the password control, the submit button and the links.
        EXPECT_GE(stops.size(), mode == Mode::login ? 6 : 7);
        for (QWidget *stop : stops)
            EXPECT_TRUE(widgetChecks::showsFocus(stop)) << widgetChecks::describe(stop);
    }
}

TEST_F(AuthScreenForm, NothingIsCutOffInANarrowWindow)
{
    // A long address makes the email field's content wider than the narrowest windows.
    type("emailField", QStringLiteral("a.very.long.address.of.someone@example.com"));
    for (const int width : {400, 320, 240, 200}) {
        QWidget window;
        window.resize(width, 700);
        // The same screen is put into a fresh window of each width and then detached again, so the
        // next width starts from a window of its own.
        screen->setParent(&window);
        screen->setGeometry(0, 0, width, 700);
        window.show();
        const auto *scroll = screen->findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        // The layout settles over a few turns of the event loop.
        static_cast<void>(QTest::qWaitFor([&] { return widgetChecks::cutOff(scroll, screen).isEmpty(); }, 5000));
        EXPECT_EQ(widgetChecks::cutOff(scroll, screen).join(QStringLiteral(", ")).toStdString(), "")
            << width;
        screen->setParent(nullptr);
    }
}
