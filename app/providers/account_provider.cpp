/*
 * Keeps the signed-in account in step with the authentication client. create subscribes to
 * auth-state events: a signed-in event waits profileLoadDelay, then loads the cloud profile,
 * falling back to the JSON stored under user_account_v1. It fills in the name and email and writes
 * the result to the cloud and the local store. A null event clears the account. signIn and
 * register_ run through _whileLoading, which shows the busy state and turns PlatformException
 * codes into messages with _friendlyError. Each coroutine first takes a shared_ptr to the holder
 * so it outlives its suspensions, and m_disposed stops delayed loads and late notifications.
 */
#include "account_provider.h"

#include <event_subscription.h>
#include <firebase_auth.h>
#include <key_value_store.h>
#include <platform_exception.h>

#include <QCoroTimer>

#include <cstdio>
#include <exception>

namespace {

// Key of the account's JSON text in the key-value store: read by _readStoredAccount, written by
// _save, removed by signOut.
const QString accountKey = QStringLiteral("user_account_v1");

// Flushes after each line so a log line is not held in the output buffer when the process ends
// right after it.
void logLine(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

// Construction and subscription are split because weak_from_this is still empty inside the
// constructor. Passkey is private, so only this class can construct a holder, and every holder is
// owned by a shared_ptr.
std::shared_ptr<AccountProvider> AccountProvider::create(std::shared_ptr<FirebaseAuth> auth,
                                                         FirebaseService firebaseService,
                                                         std::shared_ptr<KeyValueStore> store,
                                                         AccountProviderSettings settings)
{
    auto provider = std::make_shared<AccountProvider>(Passkey{}, std::move(auth),
                                                      std::move(firebaseService), std::move(store),
                                                      settings);
    // The listener holds only a weak reference, which needs the finished shared pointer.
    provider->_subscribe();
    return provider;
}

AccountProvider::AccountProvider(Passkey, std::shared_ptr<FirebaseAuth> auth,
                                 FirebaseService firebaseService,
                                 std::shared_ptr<KeyValueStore> store,
                                 AccountProviderSettings settings)
    : m_auth(std::move(auth)), m_firebaseService(std::move(firebaseService)),
      m_store(std::move(store)), m_settings(settings), m_eventContext(std::make_unique<QObject>())
{
    logLine(QStringLiteral("[AccountProvider] constructor"));
}

AccountProvider::~AccountProvider() = default;

// Without a subscription there are no automatic profile loads and no clearing on sign-out events;
// the explicit operations still work through m_auth.
void AccountProvider::_subscribe()
{
    const auto notAvailable = [](const QString &reason) {
        logLine(QStringLiteral("[AccountProvider] Firebase Auth not available: ") + reason);
    };
    if (!m_auth) {
        notAvailable(QStringLiteral("no authentication client"));
        return;
    }
    const std::weak_ptr<AccountProvider> weak = weak_from_this();
    try {
        // A subscription the plug-in refuses (an app that was never initialised) arrives as
        // the error callback; the holder then goes on without automatic profile loads.
        m_authSubscription = m_auth->authStateChanges(
            m_eventContext.get(),
            [weak](const std::optional<FirebaseUser> &user) {
                // The lock fails once the holder is destroyed, so an event that arrives afterwards
                // does nothing.
                if (const auto self = weak.lock())
                    self->_onAuthStateChanged(user);
            },
            [notAvailable](const PlatformException &error) {
                notAvailable(QString::fromUtf8(error.what()));
            });
    } catch (const std::exception &error) {
        notAvailable(QString::fromUtf8(error.what()));
    }
}

void AccountProvider::_onAuthStateChanged(const std::optional<FirebaseUser> &user)
{
    // A null user means nobody is signed in: the account is reset to empty and listeners are told,
    // unless the holder was disposed.
    if (!user) {
        if (!m_disposed) {
            m_account = UserAccount();
            notifyListeners();
        }
        return;
    }
    // Every event gets a wait of its own; a later event does not cancel an earlier one.
    _loadAfterDelay(*user);
}

QCoro::Task<> AccountProvider::_loadAfterDelay(FirebaseUser user)
{
    // The pause does not keep the holder alive: one let go or disposed meanwhile loads nothing.
    const std::weak_ptr<AccountProvider> holder = weak_from_this();
    // m_settings is read before the suspension, while the holder is certainly alive; with the
    // default of 2000 ms the load begins two seconds after the event.
    co_await QCoro::sleepFor(m_settings.profileLoadDelay);
    const std::shared_ptr<AccountProvider> self = holder.lock();
    // self is tested first, so m_disposed is only read when the holder still exists.
    if (!self || m_disposed)
        co_return;
    // Nobody awaits this load, so its failure (a local write that failed) ends here, logged.
    try {
        co_await _loadAccountForUser(std::move(user));
    } catch (const std::exception &error) {
        logLine(QStringLiteral("[AccountProvider] Loading the profile failed: ") +
                QString::fromUtf8(error.what()));
    }
}

std::optional<FirebaseUser> AccountProvider::firebaseUser() const
{
    if (!m_auth)
        return std::nullopt;
    // No client counts as signed out; otherwise the client is asked on each call, so isSignedIn
    // follows it directly.
    return m_auth->currentUser();
}

QCoro::Task<> AccountProvider::loadAccount()
{
    // A missing or unparsable stored account leaves m_account unchanged, but listeners are
    // notified either way.
    const auto self = shared_from_this();
    if (const std::optional<UserAccount> stored = _readStoredAccount())
        m_account = *stored;
    if (!m_disposed)
        notifyListeners();
    co_return;
}

std::optional<UserAccount> AccountProvider::_readStoredAccount() const
{
    const std::optional<QString> text = m_store->getString(accountKey);
    if (!text)
        return std::nullopt;
    try {
        // Text that does not parse counts as no stored account rather than an error.
        return UserAccount::fromJsonString(*text);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QCoro::Task<> AccountProvider::_loadAccountForUser(FirebaseUser user)
{
    const auto self = shared_from_this();
    // The load belongs to the user of its event. When that user has signed out meanwhile, or
    // another has signed in, the profile would be written under the wrong account: skip it.
    const std::optional<FirebaseUser> current = firebaseUser();
    // For an event about uid A, when the client now reports uid B or nobody, nothing is read or
    // written.
    if (!current || current->uid != user.uid)
        co_return;

    std::optional<UserAccount> profile;
    try {
        profile = co_await m_firebaseService.loadProfile(current->uid);
    } catch (const std::exception &) {
        // A failed read counts as no cloud profile.
    }
    // Precedence: the cloud profile, then the locally stored one; when both are absent, m_account
    // stays as it was.
    if (profile) {
        m_account = *profile;
    } else if (const std::optional<UserAccount> stored = _readStoredAccount()) {
        m_account = *stored;
    }

    // Name precedence: a non-empty display name from the client, then the profile's name, else the
    // text before the first '@' of the email. An email without '@' is used whole.
    QString name;
    if (current->displayName && !current->displayName->isEmpty())
        name = *current->displayName;
    else if (m_account.name)
        name = *m_account.name;
    else
        name = user.email.section(QLatin1Char('@'), 0, 0);
    m_account = m_account.copyWith(name, user.email);

    try {
        co_await m_firebaseService.saveProfile(current->uid, m_account);
    } catch (const std::exception &) {
        // The cloud copy is refreshed at the next sign-in; the local one is written below.
    }
    // A failing local write propagates out of here, skipping the notification, and is logged by
    // _loadAfterDelay. The cloud failure above is swallowed.
    co_await _save();
    if (!m_disposed)
        notifyListeners();
}

QCoro::Task<std::optional<QString>> AccountProvider::signIn(QString email, QString password)
{
    // The lambda captures this; _whileLoading takes its shared_ptr before calling it, which keeps
    // this valid throughout.
    return _whileLoading([this, email, password] {
        return _signInSteps(email, password);
    });
}

QCoro::Task<> AccountProvider::_signInSteps(QString email, QString password)
{
    const auto self = shared_from_this();
    co_await m_auth->signInWithEmailAndPassword(std::move(email), std::move(password));
}

QCoro::Task<std::optional<QString>> AccountProvider::register_(QString name, QString email,
                                                               QString password)
{
    return _whileLoading([this, name, email, password] {
        return _registerSteps(name, email, password);
    });
}

QCoro::Task<> AccountProvider::_registerSteps(QString name, QString email, QString password)
{
    const auto self = shared_from_this();
    // The steps run in order and any exception stops the rest: a failed display-name update means
    // no verification mail and no profile saved.
    const FirebaseUser user = co_await m_auth->createUserWithEmailAndPassword(email, password);
    co_await m_auth->updateDisplayName(name);
    co_await m_auth->sendEmailVerification();
    m_account = UserAccount{.name = name, .email = email};
    // A failing local save propagates to _whileLoading, while a failing cloud save just below is
    // swallowed.
    co_await _save();
    try {
        co_await m_firebaseService.saveProfile(user.uid, m_account);
    } catch (const std::exception &) {
        // The profile reaches the cloud again at the next sign-in's load.
    }
}

QCoro::Task<std::optional<QString>>
AccountProvider::_whileLoading(std::function<QCoro::Task<>()> steps)
{
    const auto self = shared_from_this();
    // The old error is cleared and listeners notified before the steps run, so the screen shows
    // busy with no stale message.
    m_isLoading = true;
    m_error.reset();
    notifyListeners();
    std::optional<QString> message;
    try {
        co_await steps();
    } catch (const PlatformException &error) {
        message = _friendlyError(error.code());
    } catch (...) {
        m_isLoading = false;
        notifyListeners();
        throw;
    }
    m_isLoading = false;
    // On success message is empty, so this also clears m_error.
    m_error = message;
    notifyListeners();
    co_return message;
}

QCoro::Task<std::optional<QString>> AccountProvider::sendPasswordReset(QString email)
{
    const auto self = shared_from_this();
    // Unlike signIn, no busy state is shown and m_error is left untouched; the message is only
    // returned.
    try {
        co_await m_auth->sendPasswordResetEmail(std::move(email));
    } catch (const PlatformException &error) {
        co_return _friendlyError(error.code());
    }
    co_return std::nullopt;
}

QCoro::Task<> AccountProvider::signOut()
{
    const auto self = shared_from_this();
    // If the client's sign-out throws, the steps below do not run and the account stays in memory
    // and in the store.
    co_await m_auth->signOut();
    m_account = UserAccount();
    co_await m_store->remove(accountKey);
    notifyListeners();
}

QCoro::Task<> AccountProvider::_save()
{
    const auto self = shared_from_this();
    co_await m_store->setString(accountKey, m_account.toJsonString());
}

void AccountProvider::dispose()
{
    // Set before the base dispose so coroutines resuming later see it and skip their work and
    // notifications.
    m_disposed = true;
    ChangeNotifier::dispose();
}

QString AccountProvider::_friendlyError(const QString &code)
{
    struct Row
    {
        QString code;
        QString message;
    };
    static const Row rows[] = {
        {QStringLiteral("email-already-in-use"), QStringLiteral("An account already exists for this email.")},
        {QStringLiteral("invalid-email"), QStringLiteral("Please enter a valid email address.")},
        {QStringLiteral("weak-password"), QStringLiteral("Password must be at least 6 characters.")},
        {QStringLiteral("user-not-found"), QStringLiteral("No account found for this email.")},
        {QStringLiteral("wrong-password"), QStringLiteral("Incorrect password.")},
        {QStringLiteral("user-disabled"), QStringLiteral("This account has been disabled.")},
        {QStringLiteral("too-many-requests"), QStringLiteral("Too many attempts. Please try again later.")},
        {QStringLiteral("network-request-failed"), QStringLiteral("Network error. Check your connection.")},
    };
    // Linear search over the eight rows. An unlisted code such as "foo" gives "Authentication
    // error (foo). Please try again.".
    for (const Row &row : rows)
        if (row.code == code)
            return row.message;
    return QStringLiteral("Authentication error (") + code + QStringLiteral("). Please try again.");
}
