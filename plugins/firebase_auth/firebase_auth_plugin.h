#pragma once

#include "auth_user.h"
#include "firebase_auth_plugin_options.h"

#include <event_channel.h>
#include <method_call.h>
#include <method_channel.h>
#include <method_result.h>
#include <messenger.h>
#include <plugin_registrar.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>

class AuthSession;
class AuthStateSinks;
class TokenStore;

// Firebase Authentication on the channel "brevanto/firebase_auth". Every call takes {app}
// (default "[DEFAULT]"); users travel as {uid, email, displayName, emailVerified}, null for none.
//   "signInWithEmailAndPassword"     {app, email, password} → user
//   "createUserWithEmailAndPassword" {app, email, password} → user (signed in)
//   "updateDisplayName"              {app, displayName}     → user
//   "sendEmailVerification"          {app}
//   "sendPasswordResetEmail"         {app, email}
//   "reload"                         {app}                  → user
//   "signOut"                        {app}
//   "currentUser"                    {app}                  → user or null
// The event channel "brevanto/firebase_auth/auth_state" (listen with {app}) sends the current
// user once the kept sign-in has been restored or found absent, then every sign-in and sign-out.
// Errors carry the codes of AuthError, "no-app" for an app that was not initialised and
// "invalid-argument" for malformed calls.
class FirebaseAuthPlugin : public QObject
{
public:
    static QString channelName();
    static QString authStateChannelName();

    // Lives as a child of the messenger.
    FirebaseAuthPlugin(engine::Messenger *messenger, FirebaseAuthPluginOptions options);
    ~FirebaseAuthPlugin() override;

private:
    void handleMethodCall(const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result);
    static QCoro::Task<void> answer(std::shared_ptr<AuthSession> session, engine::MethodCall call,
                                    std::unique_ptr<engine::MethodResult> result);
    static QCoro::Task<QVariant> run(std::shared_ptr<AuthSession> session, engine::MethodCall call);
    std::optional<engine::MethodError> listen(const QVariant &arguments, std::shared_ptr<engine::EventSink> sink);
    std::optional<engine::MethodError> cancel(const QVariant &arguments);
    // Throws AuthError "no-app" when the app has not been initialised.
    std::shared_ptr<AuthSession> session(const QString &appName);

    QPointer<engine::Messenger> m_messenger;
    engine::MethodChannel m_channel;
    engine::EventChannel m_stateChannel;
    FirebaseAuthPluginOptions m_options;
    std::shared_ptr<TokenStore> m_store;
    std::map<QString, std::shared_ptr<AuthSession>> m_sessions;
    std::map<QString, std::shared_ptr<AuthStateSinks>> m_sinks;
};

void FirebaseAuthPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
