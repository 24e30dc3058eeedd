#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FirebaseAuth;
class QStackedLayout;
struct FirebaseUser;

namespace engine {
class EventSubscription;
}

// The screens the gate chooses between, made on demand with the gate as their parent.
struct GateScreens
{
    std::function<QWidget *(QWidget *parent)> signedOut;
    std::function<QWidget *(QWidget *parent)> signedIn;
};

// The app's home: follows the authentication state and shows the navy waiting page until the
// first state is known, then the sign-in screen when nobody is signed in and the home screen for
// any signed-in user. Only a change between signed out and signed in replaces the screen.
class _AuthGate : public QWidget
{
    Q_OBJECT

public:
    enum class State
    {
        Waiting,
        SignedOut,
        SignedIn
    };

    // Throws std::runtime_error without auth: the gate needs the default cloud app.
    _AuthGate(std::shared_ptr<FirebaseAuth> auth, GateScreens screens, QWidget *parent = nullptr);
    ~_AuthGate() override;

    State state() const { return m_state; }
    // The page shown now: the waiting page or the current screen.
    QWidget *content() const { return m_content; }

Q_SIGNALS:
    void stateChanged(_AuthGate::State state);

private:
    void onAuthState(const std::optional<FirebaseUser> &user);
    void showState(State state);
    QWidget *makeWaitingPage();
    QWidget *makeScreen(const std::function<QWidget *(QWidget *)> &make);

    std::shared_ptr<FirebaseAuth> m_auth;
    GateScreens m_screens;
    QStackedLayout *m_layout = nullptr;
    QPointer<QWidget> m_content;
    State m_state = State::Waiting;
    std::unique_ptr<engine::EventSubscription> m_subscription;
};
