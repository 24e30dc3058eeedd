#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

class AccountProvider;
class AuthMessageBox;
class AuthSubmitButton;
class AuthTextField;
class QAction;
class QLabel;
class QPushButton;
class QWidget;

// The screen of a user who is not signed in: sign in, register, or ask for a password-reset
// e-mail on one card. It never navigates after a sign-in; the gate replaces it once the
// authentication state names a user.
class AuthScreen : public QWidget
{
    Q_OBJECT

public:
    // The modes in their order. `register` is a keyword of the language, hence the underscore.
    enum class AuthMode
    {
        login,
        register_,
        forgotPassword
    };

    explicit AuthScreen(std::shared_ptr<AccountProvider> accountProvider,
                        QWidget *parent = nullptr);
    ~AuthScreen() override;

    AuthMode mode() const { return _mode; }
    const std::optional<QString> &message() const { return _message; }
    bool isMessageError() const { return _isError; }
    bool passwordsHidden() const { return _obscure; }

Q_SIGNALS:
    // The "User Manual" link; the opener of the manual listens.
    void userManualRequested();
    // A failure of the holder that is not an authentication message. The screen shows nothing
    // for it; the app's handler of uncaught asynchronous errors listens and logs it.
    void uncaughtError(std::exception_ptr error);

private:
    void _buildPage();
    QWidget *_buildCard();
    // The common look of the form fields.
    AuthTextField *_inputDec(const QString &label, char16_t icon, const QString &objectName);
    // Shows the state: mode texts, fields, passwords, message, busy button.
    void _rebuild();
    void _setMode(AuthMode mode);
    // Runs every validator of the fields shown; true when all pass.
    bool _validate();
    // Removes every field's validation message; the texts stay as typed.
    void _resetForm();
    void _startSubmit();
    QCoro::Task<> _submit();
    // Awaits a submission that nobody else awaits, so that a failure it lets through reaches
    // the app's handler instead of vanishing.
    static QCoro::Task<> _runReportingFailures(QPointer<AuthScreen> screen, QCoro::Task<> task);
    void _reportUncaught(std::exception_ptr error);

    std::shared_ptr<AccountProvider> _accountProvider;
    std::uint64_t _listenerId = 0;

    AuthMode _mode = AuthMode::login;
    bool _obscure = true;
    std::optional<QString> _message;
    bool _isError = false;

    QLabel *_subtitle = nullptr;
    QLabel *_heading = nullptr;
    AuthTextField *_name = nullptr;
    AuthTextField *_email = nullptr;
    AuthTextField *_password = nullptr;
    AuthTextField *_confirm = nullptr;
    QAction *_visibility = nullptr;
    AuthMessageBox *_messageBox = nullptr;
    AuthSubmitButton *_submitButton = nullptr;
    QWidget *_loginLinks = nullptr;
    QPushButton *_backToSignIn = nullptr;
};
