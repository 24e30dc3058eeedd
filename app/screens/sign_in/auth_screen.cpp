/*
 * Shows the sign-in card, with one mode value that selects sign-in, registration or password
 * reset, and _rebuild maps the state onto the widgets. _rebuild runs after every change of mode,
 * of password visibility or of the message, and after every notification from the account
 * provider. Submitting validates the visible fields, sends the request that matches the mode from
 * a coroutine, and shows the answer as a message. A failure that escapes that coroutine goes
 * through _runReportingFailures to uncaughtError, or to the log.
 */
#include "auth_screen.h"

#include "auth_message_box.h"
#include "auth_submit_button.h"
#include "auth_text_field.h"
#include "auth_validators.h"

#include <account_provider.h>
#include <card.h>
#include <material_icons.h>
#include <return_key.h>
#include <style.h>
#include <theme.h>

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace {

// Caps the width of the card on wide windows; the side stretches take up the rest of the space.
constexpr int columnMaxWidth = 440;
constexpr int logoSize = 72;

// Texts are made outside the coroutine bodies, where GCC 12 rejects QStringLiteral.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The texts that change with the mode, in the order of AuthScreen::AuthMode.
struct ModeTexts
{
    const char *subtitle;
    const char *heading;
    const char *submit;
};
// Indexed by the numeric value of AuthMode, so the rows must keep the enum's order, and a new mode
// needs a new row here. For example, forgotPassword is 2, which picks the third row, with the
// button text "Send Reset Email".
constexpr ModeTexts modeTexts[] = {
    {"Sign in to continue", "Welcome Back", "Sign In"},
    {"Create your account", "Create Account", "Create Account"},
    {"Reset your password", "Forgot Password", "Send Reset Email"},
};

const ModeTexts &textsFor(AuthScreen::AuthMode mode)
{
    return modeTexts[static_cast<int>(mode)];
}

QPushButton *textButton(const QString &label, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    Style::setButtonKind(button, Style::ButtonKind::Text);
    return button;
}

QLabel *styledLabel(const QString &content, Style::TextStyle style, bool onDark, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    // Plain text, so a label never reads its content as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    Style::setTextStyle(label, style, onDark);
    return label;
}

} // namespace

AuthScreen::AuthScreen(std::shared_ptr<AccountProvider> accountProvider, QWidget *parent)
    : QWidget(parent), _accountProvider(std::move(accountProvider))
{
    setObjectName(QStringLiteral("authScreen"));
    _buildPage();
    // Listeners run on the UI thread and this one is removed with the screen, so it may hold
    // the raw pointer.
    _listenerId = _accountProvider->addListener([this] { _rebuild(); });
    // The widgets are built empty, so the first rebuild fills in the texts and visibility of the
    // login mode.
    _rebuild();
}

AuthScreen::~AuthScreen()
{
    // Without this the provider would keep calling a lambda that points into the destroyed screen.
    _accountProvider->removeListener(_listenerId);
}

void AuthScreen::_buildPage()
{
    Style::setPage(this, Style::Page::Navy);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A window narrower than the form scrolls sideways rather than cutting it off.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab goes to the controls inside; the keys that scroll still reach the area from them.
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(theme::pagePadding * 2, theme::pagePadding * 2, theme::pagePadding * 2,
                             theme::pagePadding * 2);
    // Stretches above and below the column centre it vertically; a taller form scrolls instead.
    rows->addStretch(1);

    auto *column = new QWidget(content);
    column->setMaximumWidth(columnMaxWidth);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    auto *logo = new QLabel(column);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(MaterialIcons::pixmap(icons::calendar, theme::color(theme::textOnDark),
                                          logoSize, devicePixelRatioF()));
    logo->setAlignment(Qt::AlignCenter);
    stack->addWidget(logo);
    auto *title = styledLabel(QStringLiteral("Brevanto"), Style::TextStyle::Headline, true, column);
    title->setObjectName(QStringLiteral("title"));
    stack->addWidget(title);
    _subtitle = styledLabel(QString(), Style::TextStyle::Secondary, true, column);
    _subtitle->setObjectName(QStringLiteral("subtitle"));
    stack->addWidget(_subtitle);
    stack->addSpacing(theme::pagePadding);

    stack->addWidget(_buildCard());
    stack->addSpacing(theme::pagePadding / 2);

    auto *manual = new QPushButton(QStringLiteral("User Manual"), column);
    manual->setObjectName(QStringLiteral("userManualButton"));
    manual->setCursor(Qt::PointingHandCursor);
    manual->setIcon(
        MaterialIcons::icon(icons::menuBook, theme::withOpacity(theme::textOnDark, 0.75), 18));
    Style::setButtonKind(manual, Style::ButtonKind::Text, true);
    connect(manual, &QPushButton::clicked, this, [this] { Q_EMIT userManualRequested(); });
    stack->addWidget(manual, 0, Qt::AlignHCenter);

    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    // The column's factor of 100 against 1 on each side gives the column nearly all the width up
    // to its maximum, after which the side stretches take the rest and centre it.
    centred->addWidget(column, 100);
    centred->addStretch(1);
    rows->addLayout(centred);
    rows->addStretch(1);
    scroll->setWidget(content);
}

QWidget *AuthScreen::_buildCard()
{
    auto *card = new Card;
    card->setObjectName(QStringLiteral("authCard"));
    QVBoxLayout *form = card->contentLayout();
    form->setContentsMargins(8, 8, 8, 0);
    form->setSpacing(12);

    _heading = new QLabel(card);
    _heading->setObjectName(QStringLiteral("heading"));
    _heading->setTextFormat(Qt::PlainText);
    Style::setTextStyle(_heading, Style::TextStyle::Heading);
    form->addWidget(_heading);
    form->addSpacing(4);

    _name = _inputDec(QStringLiteral("Full Name"), icons::person, QStringLiteral("nameField"));
    _email = _inputDec(QStringLiteral("Email Address"), icons::email, QStringLiteral("emailField"));
    // Asks input methods, such as on-screen keyboards, for e-mail characters.
    _email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    _password = _inputDec(QStringLiteral("Password"), icons::lock, QStringLiteral("passwordField"));
    _confirm = _inputDec(QStringLiteral("Confirm Password"), icons::lockOutline,
                         QStringLiteral("confirmPasswordField"));
    for (AuthTextField *field : {_name, _email, _password, _confirm})
        form->addWidget(field);
    // One control shows or hides both passwords; the confirmation has none of its own.
    _visibility = _password->addTrailingAction(QIcon());
    connect(_visibility, &QAction::triggered, this, [this] {
        _obscure = !_obscure;
        _rebuild();
    });

    // Hidden until _message holds a value; _rebuild sets both its visibility and its content.
    _messageBox = new AuthMessageBox(card);
    _messageBox->setObjectName(QStringLiteral("messageBox"));
    form->addWidget(_messageBox);

    _submitButton = new AuthSubmitButton(card);
    _submitButton->setObjectName(QStringLiteral("submitButton"));
    connect(_submitButton, &QPushButton::clicked, this, [this] { _startSubmit(); });
    // Return in a field submits, as the button would; it is disabled while a request runs.
    ReturnKey::setMainAction(this, _submitButton);
    form->addSpacing(4);
    form->addWidget(_submitButton);

    auto *divider = new QWidget(card);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, theme::color(theme::divider));
    divider->setPalette(palette);
    form->addSpacing(4);
    form->addWidget(divider);

    _loginLinks = new QWidget(card);
    auto *links = new QVBoxLayout(_loginLinks);
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(0);
    auto *registerRow = new QHBoxLayout;
    registerRow->setSpacing(0);
    registerRow->addStretch(1);
    registerRow->addWidget(styledLabel(QStringLiteral("Don't have an account?"),
                                       Style::TextStyle::Secondary, false, _loginLinks));
    auto *registerLink =
        textButton(QStringLiteral("Register"), QStringLiteral("registerLink"), _loginLinks);
    QFont bold = registerLink->font();
    bold.setBold(true);
    registerLink->setFont(bold);
    connect(registerLink, &QPushButton::clicked, this, [this] { _setMode(AuthMode::register_); });
    registerRow->addWidget(registerLink);
    registerRow->addStretch(1);
    links->addLayout(registerRow);
    auto *forgotLink = textButton(QStringLiteral("Forgot password?"),
                                  QStringLiteral("forgotPasswordLink"), _loginLinks);
    connect(forgotLink, &QPushButton::clicked, this,
            [this] { _setMode(AuthMode::forgotPassword); });
    links->addWidget(forgotLink, 0, Qt::AlignHCenter);
    form->addWidget(_loginLinks);

    _backToSignIn =
        textButton(QStringLiteral("Back to Sign In"), QStringLiteral("backToSignInLink"), card);
    // Reuses the bold copy of the register link's font.
    _backToSignIn->setFont(bold);
    connect(_backToSignIn, &QPushButton::clicked, this, [this] { _setMode(AuthMode::login); });
    form->addWidget(_backToSignIn, 0, Qt::AlignHCenter);
    return card;
}

AuthTextField *AuthScreen::_inputDec(const QString &label, char16_t icon, const QString &objectName)
{
    return new AuthTextField(label, icon, objectName, this);
}

void AuthScreen::_rebuild()
{
    // Login shows the e-mail and password, registration shows all four fields, and the reset mode
    // shows only the e-mail.
    const bool login = _mode == AuthMode::login;
    const bool registering = _mode == AuthMode::register_;
    const ModeTexts &texts = textsFor(_mode);
    _subtitle->setText(text(texts.subtitle));
    _heading->setText(text(texts.heading));

    _name->setVisible(registering);
    _password->setVisible(login || registering);
    _confirm->setVisible(registering);
    // The same echo mode goes to both password fields, so one toggle shows or hides both.
    const auto echo = _obscure ? QLineEdit::Password : QLineEdit::Normal;
    _password->lineEdit()->setEchoMode(echo);
    _confirm->lineEdit()->setEchoMode(echo);
    _visibility->setIcon(MaterialIcons::icon(_obscure ? icons::visibility : icons::visibilityOff,
                                             theme::color(theme::textSecondary), 20));
    _visibility->setToolTip(_obscure ? QStringLiteral("Show password")
                                     : QStringLiteral("Hide password"));

    // With no message the box is hidden and gets an empty text, so an old message can never show
    // through.
    _messageBox->setVisible(_message.has_value());
    _messageBox->setMessage(_message.value_or(QString()), _isError);

    // Read on every rebuild, so the button's busy state follows each provider notification.
    const bool loading = _accountProvider->isLoading();
    _submitButton->setLabel(text(texts.submit));
    _submitButton->setBusy(loading);

    _loginLinks->setVisible(login);
    _backToSignIn->setVisible(!login);
}

void AuthScreen::_setMode(AuthMode mode)
{
    // The link just used may vanish with the mode; the keyboard then goes on in the form.
    QWidget *focused = QApplication::focusWidget();
    const bool focusInside = focused && isAncestorOf(focused);
    _mode = mode;
    // A message belongs to the mode it came from. Typed texts are kept; only the field errors are
    // cleared.
    _message.reset();
    _resetForm();
    _rebuild();
    if (focusInside && !focused->isVisibleTo(this)) {
        AuthTextField *first = _mode == AuthMode::register_ ? _name : _email;
        first->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

void AuthScreen::_resetForm()
{
    for (AuthTextField *field : {_name, _email, _password, _confirm})
        field->clearError();
}

bool AuthScreen::_validate()
{
    const bool registering = _mode == AuthMode::register_;
    const bool withPassword = _mode != AuthMode::forgotPassword;
    // Fields the mode does not show take no part.
    _name->setErrorText(registering ? authValidators::name(_name->text()) : QString());
    _email->setErrorText(authValidators::email(_email->text()));
    _password->setErrorText(withPassword ? authValidators::password(_password->text()) : QString());
    _confirm->setErrorText(registering
                               ? authValidators::confirmation(_confirm->text(), _password->text())
                               : QString());
    // Every validator has run before this check, so all failing fields show their messages at
    // once, not only the first.
    for (AuthTextField *field : {_name, _email, _password, _confirm})
        if (!field->errorText().isEmpty())
            return false;
    return true;
}

void AuthScreen::_startSubmit()
{
    // The QPointer lets the wrapper tell whether the screen still exists when a failure arrives.
    _runReportingFailures(QPointer<AuthScreen>(this), _submit());
}

QCoro::Task<> AuthScreen::_runReportingFailures(QPointer<AuthScreen> screen, QCoro::Task<> task)
{
    std::exception_ptr failure;
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // When the screen is already gone, for example replaced after a sign-in, the failure is only
    // logged.
    if (screen)
        screen->_reportUncaught(failure);
    else
        qWarning().noquote() << "[AuthScreen] A request failed after the screen closed";
}

void AuthScreen::_reportUncaught(std::exception_ptr error)
{
    // Nothing may swallow the failure: without a listener it is at least logged.
    if (isSignalConnected(QMetaMethod::fromSignal(&AuthScreen::uncaughtError))) {
        Q_EMIT uncaughtError(error);
        return;
    }
    try {
        // Rethrowing is the only way to reach the exception's type and what() text.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[AuthScreen] Unhandled error:" << e.what();
    } catch (...) {
        qWarning().noquote() << "[AuthScreen] Unhandled error";
    }
}

QCoro::Task<> AuthScreen::_submit()
{
    // An invalid form sends nothing; the field messages are already set by _validate.
    if (!_validate())
        co_return;
    // The old message disappears and the button turns busy before the request starts.
    _message.reset();
    _rebuild();

    // The mode is the one of the press; the answer shows in whatever mode is on screen then.
    const AuthMode mode = _mode;
    const QString name = _name->text().trimmed();
    const QString email = _email->text().trimmed();
    const QString password = _password->text();
    const std::shared_ptr<AccountProvider> provider = _accountProvider;
    const QPointer<AuthScreen> self(this);

    // A value is an error text from the provider; no value means success.
    std::optional<QString> answer;
    if (mode == AuthMode::login)
        answer = co_await provider->signIn(email, password);
    else if (mode == AuthMode::register_)
        answer = co_await provider->register_(name, email, password);
    else
        answer = co_await provider->sendPasswordReset(email);

    // A successful sign-in takes the screen away; its answer is then for nobody.
    if (!self)
        co_return;
    // For example, an error text returned by signIn is shown with error colours, while a
    // registration with no error text shows the green confirmation instead. A successful sign-in
    // sets no message.
    if (answer) {
        self->_message = answer;
        self->_isError = true;
    } else if (mode == AuthMode::register_) {
        self->_message = text("Account created! A verification email has been sent.");
        self->_isError = false;
    } else if (mode == AuthMode::forgotPassword) {
        self->_message = text("Password reset email sent. Check your inbox.");
        self->_isError = false;
    }
    // Called through self, since only the checked pointer is known to still be valid here.
    self->_rebuild();
}
