#include "auth_gate.h"

#include "error_hooks.h"
#include "error_page.h"

#include <circular_progress.h>
#include <event_subscription.h>
#include <firebase_auth.h>
#include <platform_exception.h>
#include <style.h>
#include <theme.h>

#include <QStackedLayout>
#include <QVBoxLayout>

#include <stdexcept>

_AuthGate::_AuthGate(std::shared_ptr<FirebaseAuth> auth, GateScreens screens, QWidget *parent)
    : QWidget(parent), m_auth(std::move(auth)), m_screens(std::move(screens))
{
    if (!m_auth)
        throw std::runtime_error("[core/no-app] No Firebase App '[DEFAULT]' has been created");
    setObjectName(QStringLiteral("authGate"));
    m_layout = new QStackedLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_content = makeWaitingPage();
    m_layout->addWidget(m_content);

    m_subscription = m_auth->authStateChanges(
        this, [this](const std::optional<FirebaseUser> &user) { onAuthState(user); },
        [this](const PlatformException &error) {
            // Nobody else hears of a broken state stream; the gate carries on as signed out.
            ErrorHooks::reportPlatformError(QString::fromUtf8(error.what()));
            onAuthState(std::nullopt);
        });
}

_AuthGate::~_AuthGate() = default;

void _AuthGate::onAuthState(const std::optional<FirebaseUser> &user)
{
    // Whether the address is verified does not matter here: every signed-in user gets home.
    showState(user ? State::SignedIn : State::SignedOut);
}

void _AuthGate::showState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    QWidget *next = makeScreen(state == State::SignedIn ? m_screens.signedIn : m_screens.signedOut);
    m_layout->addWidget(next);
    m_layout->setCurrentWidget(next);
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = next;
    Q_EMIT stateChanged(state);
}

QWidget *_AuthGate::makeWaitingPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("authGateWaiting"));
    Style::setPage(page, Style::Page::Navy);
    auto *layout = new QVBoxLayout(page);
    auto *progress = new CircularProgress(36, page);
    progress->setObjectName(QStringLiteral("authGateProgress"));
    progress->setColor(theme::color(theme::textOnDark));
    layout->addWidget(progress, 0, Qt::AlignCenter);
    return page;
}

QWidget *_AuthGate::makeScreen(const std::function<QWidget *(QWidget *)> &make)
{
    // A screen that cannot be built (its holder failed) is the toolkit's error, shown in place of
    // the screen as an empty page with the error, never as a crash.
    QString failure = QStringLiteral("no screen is given for this state");
    if (make) {
        try {
            if (QWidget *screen = make(this))
                return screen;
        } catch (...) {
            failure = ErrorHooks::describe(std::current_exception());
        }
    }
    ErrorHooks::reportFrameworkError(failure);
    return new ErrorPage(failure, QStringLiteral("authGateError"), this);
}
