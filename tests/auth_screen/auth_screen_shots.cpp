// Renders the sign-in screen in each of its states into PNG files, with the app's own theme and
// fonts, to look at its layout: auth_screen_shots <output folder>. With the emulators named in
// the environment the answers of the service are real; otherwise those states are left out.
#include "probe_auth_server.h"

#include <account_provider.h>
#include <app_theme.h>
#include <auth_screen.h>
#include <cloud_test_stack.h>
#include <firebase_service.h>

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextStream>

#include <functional>
#include <memory>
#include "await_task.h"

namespace {

// A timeout only prints a warning, so the pictures still get written, though the next one may show
// an earlier state.
void waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    if (!QTest::qWaitFor(condition, timeoutMs))
        QTextStream(stderr) << "timed out; the next picture may show an earlier state" << Qt::endl;
}

// Owns one cloud stack, the account provider built on it and the shown screen; stack is declared
// first, so it exists before the provider's initializer reads it.
struct Session
{
    explicit Session(const QString &authHost)
        : stack(authHost),
          provider(AccountProvider::create(stack.auth(), FirebaseService(stack.firestore()),
                                           stack.store()))
    {
        screen = std::make_unique<AuthScreen>(provider);
        screen->resize(1280, 820);
        screen->show();
        waitFor([&] { return screen->isVisible(); }, 2000);
    }
    // The screen is removed before the provider it uses is disposed.
    ~Session()
    {
        screen.reset();
        provider->dispose();
    }

    void type(const char *name, const QString &text)
    {
        auto *edit = screen->findChild<QLineEdit *>(QString::fromLatin1(name));
        // Clears the field, then types the text one key at a time, as a user would.
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void click(const char *name)
    {
        auto *button = screen->findChild<QAbstractButton *>(QString::fromLatin1(name));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    void save(const QString &folder, const char *name)
    {
        // Waits 150 ms so pending paints settle before the grab.
        QTest::qWait(150);
        const QString path = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        screen->grab().save(path);
        // Prints each written path, so the caller can find the pictures.
        QTextStream(stdout) << path << Qt::endl;
    }

    CloudTestStack stack;
    std::shared_ptr<AccountProvider> provider;
    std::unique_ptr<AuthScreen> screen;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppTheme::apply(app, QStringLiteral(BREVANTO_FONTS_DIR));
    // Without an argument, the pictures go to the system's temporary folder.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();

    // The first session uses the probe server, so these states need no emulators.
    ProbeAuthServer probe;
    {
        Session s(probe.host());
        s.save(folder, "auth_login");
        // Submitting the empty form produces the field messages for the errors picture.
        s.click("submitButton");
        s.save(folder, "auth_login_errors");
        s.click("registerLink");
        s.type("nameField", QStringLiteral("Ada Lovelace"));
        s.type("emailField", QStringLiteral("ada@example.com"));
        s.type("passwordField", QStringLiteral("secret1"));
        // The confirmation differs from the password, so the register picture shows the mismatch
        // message with the passwords visible.
        s.type("confirmPasswordField", QStringLiteral("secret2"));
        s.click("passwordFieldTrailing");
        s.click("submitButton");
        s.save(folder, "auth_register");
        s.click("backToSignInLink");
        s.click("forgotPasswordLink");
        s.save(folder, "auth_forgot");
        s.click("backToSignInLink");
        // Holding the request keeps the provider loading, so the busy picture shows the spinner.
        probe.setHolding(true);
        s.click("passwordFieldTrailing");
        s.click("submitButton");
        s.save(folder, "auth_busy");
        // Releases the request and waits for the provider to finish before the session is
        // destroyed.
        probe.dropHeld();
        waitFor([&] { return !s.provider->isLoading(); }, 5000);
    }
    // These states need real service answers, so they run only when no emulator is missing.
    if (CloudTestStack::missingEmulators().isEmpty()) {
        // An empty host sends the requests to the emulator.
        Session s{QString()};
        s.type("emailField", CloudTestStack::uniqueEmail());
        s.type("passwordField", QStringLiteral("secret12"));
        s.click("submitButton");
        // Waits for the service's answer to the sign-in with an unknown email.
        waitFor([&] { return s.provider->error().has_value(); }, 10000);
        s.save(folder, "auth_login_failed");
        const QString existing = CloudTestStack::uniqueEmail();
        // Creates a real account and signs it out again, so the reset is asked for an email that
        // exists.
        awaitTask(s.stack.auth()->createUserWithEmailAndPassword(existing, QStringLiteral("secret12")));
        awaitTask(s.stack.auth()->signOut());
        s.click("forgotPasswordLink");
        s.type("emailField", existing);
        s.click("submitButton");
        // Waits until the screen has a message to show before saving the picture.
        waitFor([&] { return s.screen->message().has_value(); }, 10000);
        s.save(folder, "auth_forgot_sent");
    }
    return 0;
}
