#pragma once

#include "firebase_user.h"

#include <event_channel.h>
#include <event_subscription.h>
#include <messenger.h>
#include <method_channel.h>

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class PlatformException;

// Firebase Authentication of one cloud app, over the authentication plug-in's channels.
// Operations are awaitable and throw PlatformException with the service's code
// ("wrong-password", "network-request-failed", ...). The object may be destroyed while an
// operation is in flight; the operation still finishes.
class FirebaseAuth
{
public:
    using StateCallback = std::function<void(const std::optional<FirebaseUser> &user)>;
    using ErrorCallback = std::function<void(const PlatformException &error)>;

    explicit FirebaseAuth(engine::Messenger *messenger, QString appName = QStringLiteral("[DEFAULT]"));
    ~FirebaseAuth();

    FirebaseAuth(const FirebaseAuth &) = delete;
    FirebaseAuth &operator=(const FirebaseAuth &) = delete;

    const QString &appName() const { return m_appName; }

    // Both leave the user signed in.
    QCoro::Task<FirebaseUser> signInWithEmailAndPassword(QString email, QString password);
    QCoro::Task<FirebaseUser> createUserWithEmailAndPassword(QString email, QString password);
    // Of the signed-in user; an empty name removes it. "no-current-user" when nobody is signed in.
    QCoro::Task<FirebaseUser> updateDisplayName(QString displayName);
    QCoro::Task<void> sendEmailVerification();
    QCoro::Task<void> sendPasswordResetEmail(QString email);
    // Reads the signed-in user afresh from the service (e.g. the e-mail-verified flag).
    QCoro::Task<FirebaseUser> reload();
    QCoro::Task<void> signOut();

    // The latest known user: from the state stream and from the operations' results. None until
    // the stream has reported the restored state.
    std::optional<FirebaseUser> currentUser() const { return m_state->currentUser; }

    // The current user (none for nobody) once known, then every sign-in and sign-out. The
    // callbacks run on the UI thread while context lives and the subscription is held.
    std::unique_ptr<engine::EventSubscription> authStateChanges(QObject *context, StateCallback callback,
                                                                ErrorCallback onError = {});

private:
    struct State
    {
        std::optional<FirebaseUser> currentUser;
    };

    QCoro::Task<QVariant> call(const QString &method, QVariantMap arguments = {});
    // Signs in by e-mail and password through the method; the user becomes the current one.
    QCoro::Task<FirebaseUser> signInCall(QString method, QString email, QString password);
    // Takes a user answer; an operation on the signed-in user only updates it while that user
    // is still the current one.
    static FirebaseUser userFrom(const QVariant &answer);
    static void updateCurrent(State &state, const FirebaseUser &user);

    QString m_appName;
    engine::MethodChannel m_channel;
    engine::EventChannel m_stateChannel;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::unique_ptr<engine::EventSubscription> m_ownSubscription;
};
