/*
 * Wraps the authentication plug-in with a method channel for operations and an event channel for
 * sign-in state. currentUser lives in a State behind a shared_ptr, and each coroutine or callback
 * copies that pointer before it waits. A reply that lands after the object is destroyed therefore
 * writes to a State that is still alive. The constructor's own subscription keeps that State in
 * step with the stream. Sign-in sets the user, sign-out clears it, and reload and name updates
 * refresh it only for the same uid. Every method call carries the app name under "app".
 */
#include "firebase_auth.h"

#include "channel_call.h"
#include "platform_exception.h"

#include <QPointer>

namespace {

const QString channelName = QStringLiteral("brevanto/firebase_auth");
const QString stateChannelName = QStringLiteral("brevanto/firebase_auth/auth_state");
const QString appKey = QStringLiteral("app");
const QString emailKey = QStringLiteral("email");
const QString passwordKey = QStringLiteral("password");
const QString displayNameKey = QStringLiteral("displayName");

} // namespace

FirebaseAuth::FirebaseAuth(engine::Messenger *messenger, QString appName)
    : m_appName(std::move(appName))
    , m_channel(messenger, channelName)
    , m_stateChannel(messenger, stateChannelName)
{
    // currentUser() follows the stream even when nobody else listens to it.
    m_ownSubscription = m_stateChannel.listen(QVariantMap{{appKey, m_appName}},
                                              [state = m_state](const QVariant &event) {
                                                  // A null event yields nullopt from fromVariant, so a
                                                  // sign-out reported on the stream clears the current
                                                  // user.
                                                  state->currentUser = FirebaseUser::fromVariant(event);
                                              });
}

FirebaseAuth::~FirebaseAuth() = default;

QCoro::Task<FirebaseUser> FirebaseAuth::signInWithEmailAndPassword(QString email, QString password)
{
    return signInCall(QStringLiteral("signInWithEmailAndPassword"), std::move(email), std::move(password));
}

QCoro::Task<FirebaseUser> FirebaseAuth::createUserWithEmailAndPassword(QString email, QString password)
{
    return signInCall(QStringLiteral("createUserWithEmailAndPassword"), std::move(email), std::move(password));
}

QCoro::Task<FirebaseUser> FirebaseAuth::signInCall(QString method, QString email, QString password)
{
    // The shared pointer is copied before the wait. After resuming, only this copy is touched,
    // never this, so the object may be gone by then.
    const auto state = m_state;
    // Arguments are built before the wait: GCC 12 miscompiles braced lists inside co_await.
    const QVariantMap arguments{{emailKey, email}, {passwordKey, password}};
    const FirebaseUser user = userFrom(co_await call(method, arguments));
    // A successful sign-in replaces the current user, whoever it was before.
    state->currentUser = user;
    co_return user;
}

QCoro::Task<FirebaseUser> FirebaseAuth::updateDisplayName(QString displayName)
{
    const auto state = m_state;
    const QVariantMap arguments{{displayNameKey, displayName}};
    const FirebaseUser user = userFrom(co_await call(QStringLiteral("updateDisplayName"), arguments));
    // The name change reaches currentUser only if the same uid is still signed in.
    updateCurrent(*state, user);
    co_return user;
}

QCoro::Task<void> FirebaseAuth::sendEmailVerification()
{
    co_await call(QStringLiteral("sendEmailVerification"));
}

QCoro::Task<void> FirebaseAuth::sendPasswordResetEmail(QString email)
{
    const QVariantMap arguments{{emailKey, email}};
    co_await call(QStringLiteral("sendPasswordResetEmail"), arguments);
}

QCoro::Task<FirebaseUser> FirebaseAuth::reload()
{
    const auto state = m_state;
    const FirebaseUser user = userFrom(co_await call(QStringLiteral("reload")));
    updateCurrent(*state, user);
    co_return user;
}

QCoro::Task<void> FirebaseAuth::signOut()
{
    const auto state = m_state;
    co_await call(QStringLiteral("signOut"));
    // The user is cleared only after the plug-in confirms; if the call throws, the current user
    // stays.
    state->currentUser.reset();
}

std::unique_ptr<engine::EventSubscription> FirebaseAuth::authStateChanges(QObject *context, StateCallback callback,
                                                                          ErrorCallback onError)
{
    // The guard becomes null when context is destroyed, so the callbacks stop then even while the
    // subscription is still held.
    const QPointer<QObject> guard = context;
    return m_stateChannel.listen(
        QVariantMap{{appKey, m_appName}},
        [guard, callback = std::move(callback)](const QVariant &event) {
            if (guard)
                callback(FirebaseUser::fromVariant(event));
        },
        [guard, onError = std::move(onError)](const engine::MethodError &error) {
            // onError is optional; stream errors are dropped when none was given.
            if (guard && onError)
                onError(PlatformException(error.code, error.message, error.details));
        });
}

QCoro::Task<QVariant> FirebaseAuth::call(const QString &method, QVariantMap arguments)
{
    // insert overwrites, so the object's app name always wins over any "app" key the caller
    // passed.
    arguments.insert(appKey, m_appName);
    return callMethod(m_channel, method, arguments);
}

FirebaseUser FirebaseAuth::userFrom(const QVariant &answer)
{
    const std::optional<FirebaseUser> user = FirebaseUser::fromVariant(answer);
    // An answer that fromVariant cannot read as a user, such as one without a uid, throws
    // "internal-error".
    if (!user)
        throw PlatformException(QStringLiteral("internal-error"), QStringLiteral("The plug-in answered without a user."));
    return *user;
}

void FirebaseAuth::updateCurrent(State &state, const FirebaseUser &user)
{
    // Replaces the user only when the same uid is still current. If the user signed out or someone
    // else signed in while the call was in flight, the answer is dropped. For example, with uid
    // "a" current, a reply for "a" is taken; with nobody signed in, it is ignored.
    if (state.currentUser && state.currentUser->uid == user.uid)
        state.currentUser = user;
}
