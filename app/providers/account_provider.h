#pragma once

#include "change_notifier.h"

#include <firebase_service.h>
#include <firebase_user.h>
#include <user_account.h>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class FirebaseAuth;
class KeyValueStore;

namespace engine {
class EventSubscription;
}

struct AccountProviderSettings
{
    // How long after a sign-in event the profile is loaded, so that the sign-in's own steps
    // (display name, first profile write) are settled first.
    std::chrono::milliseconds profileLoadDelay{2000};
};

// The holder of the signed-in account: sign-in, registration, password reset and sign-out for
// the screens, with the service's error codes turned into messages, and the user's profile kept
// in memory, in the local store and in the user's cloud document.
//
// Owned by std::shared_ptr (see create): each operation keeps the holder alive until it ends.
class AccountProvider : public ChangeNotifier, public std::enable_shared_from_this<AccountProvider>
{
    struct Passkey
    {
        explicit Passkey() = default;
    };

public:
    // Subscribes to the authentication state of auth, which must outlive every operation.
    static std::shared_ptr<AccountProvider> create(std::shared_ptr<FirebaseAuth> auth,
                                                   FirebaseService firebaseService,
                                                   std::shared_ptr<KeyValueStore> store,
                                                   AccountProviderSettings settings = {});
    AccountProvider(Passkey, std::shared_ptr<FirebaseAuth> auth, FirebaseService firebaseService,
                    std::shared_ptr<KeyValueStore> store, AccountProviderSettings settings);
    ~AccountProvider() override;

    const UserAccount &account() const { return m_account; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &error() const { return m_error; }
    bool disposed() const { return m_disposed; }
    std::optional<FirebaseUser> firebaseUser() const;
    bool isSignedIn() const { return firebaseUser().has_value(); }

    QCoro::Task<> loadAccount();
    // Each answers the message to show, or none on success. Errors that are not the
    // authentication service's reach the caller.
    QCoro::Task<std::optional<QString>> signIn(QString email, QString password);
    // `register` is a keyword of the language, hence the trailing underscore.
    QCoro::Task<std::optional<QString>> register_(QString name, QString email, QString password);
    QCoro::Task<std::optional<QString>> sendPasswordReset(QString email);
    QCoro::Task<> signOut();

    void dispose() override;

private:
    friend class AccountProviderProbe;

    // Runs the steps of a sign-in or registration with the busy state shown around them; an
    // error of the authentication service becomes the answered and kept message.
    QCoro::Task<std::optional<QString>> _whileLoading(std::function<QCoro::Task<>()> steps);
    QCoro::Task<> _signInSteps(QString email, QString password);
    QCoro::Task<> _registerSteps(QString name, QString email, QString password);
    void _subscribe();
    void _onAuthStateChanged(const std::optional<FirebaseUser> &user);
    QCoro::Task<> _loadAfterDelay(FirebaseUser user);
    QCoro::Task<> _loadAccountForUser(FirebaseUser user);
    std::optional<UserAccount> _readStoredAccount() const;
    QCoro::Task<> _save();
    static QString _friendlyError(const QString &code);

    std::shared_ptr<FirebaseAuth> m_auth;
    FirebaseService m_firebaseService;
    std::shared_ptr<KeyValueStore> m_store;
    AccountProviderSettings m_settings;
    UserAccount m_account;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    bool m_disposed = false;

    // Receiver of the authentication-state events; they stop when the holder goes.
    std::unique_ptr<QObject> m_eventContext;
    std::unique_ptr<engine::EventSubscription> m_authSubscription;
};
