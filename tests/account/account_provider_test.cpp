/*
 * Checks the account holder's failures and its main flows. One table runs sign-in, registration or
 * password reset against the emulator, or against a host where nothing listens, and checks the
 * returned message, error() and the busy state that listeners see. A second table checks, through
 * the probe, the exact text for each error code. Further tests cover registration, sign-out,
 * reading the stored profile and an authentication client whose subscription is refused.
 */
#include "account_test_fixture.h"

#include <platform_exception.h>
#include "await_task.h"

namespace {

enum class Operation { SignIn, Register, PasswordReset };

struct FailureCase
{
    // Row name, used by gtest to name each case.
    const char *name;
    Operation operation;
    bool accountExists;      // an account with the address is made first
    const char *email;       // nullptr: a fresh address
    const char *password;    // nullptr: the account's password
    bool unreachableService; // the Auth service is a port where nothing listens
    // The text that the call's answer must equal, and error() too for sign-in and registration.
    const char *message;
};

void PrintTo(const FailureCase &row, std::ostream *out) { *out << row.name; }

class AccountFailureTest : public AccountFixture, public ::testing::WithParamInterface<FailureCase>
{
};

} // namespace

TEST_P(AccountFailureTest, ServiceFailureGivesItsMessage)
{
    const FailureCase &failure = GetParam();
    // Each row gets its own stack, which only unreachable rows point at deadHost(), and the
    // provider is built on it.
    CloudTestStack machine(failure.unreachableService ? CloudTestStack::deadHost() : QString());
    const QString email = failure.email ? QString::fromUtf8(failure.email) : CloudTestStack::uniqueEmail();
    const QString typed = failure.password ? QString::fromUtf8(failure.password) : password;
    if (failure.accountExists) {
        // The account always gets the fixture's password, so a row that types another one gets the
        // wrong-password case.
        awaitTask(machine.auth()->createUserWithEmailAndPassword(email, password));
        awaitTask(machine.auth()->signOut());
    }
    const auto provider = makeProvider(machine, std::chrono::milliseconds(60000));
    // Listening starts only after the first event, so loadingSeen holds just the notifications of
    // the operation.
    ASSERT_TRUE(waitUntil([&] { return notifications >= 1; })); // the first event: nobody
    std::vector<bool> loadingSeen;
    // Records the busy flag at each notification.
    provider->addListener([&] { loadingSeen.push_back(provider->isLoading()); });

    std::optional<QString> message;
    switch (failure.operation) {
    case Operation::SignIn:
        message = awaitTask(provider->signIn(email, typed));
        break;
    case Operation::Register:
        message = awaitTask(provider->register_(QStringLiteral("Ada"), email, typed));
        break;
    case Operation::PasswordReset:
        message = awaitTask(provider->sendPasswordReset(email));
        break;
    }

    const QString expected = QString::fromUtf8(failure.message);
    EXPECT_EQ(message, expected);
    EXPECT_FALSE(provider->isLoading());
    EXPECT_FALSE(provider->isSignedIn());
    if (failure.operation == Operation::PasswordReset) {
        // The reset is not a sign-in step: it leaves the busy state and the message alone.
        EXPECT_EQ(provider->error(), std::nullopt);
        EXPECT_TRUE(loadingSeen.empty());
    } else {
        EXPECT_EQ(provider->error(), expected);
        EXPECT_EQ(loadingSeen.front(), true);
        EXPECT_EQ(loadingSeen.back(), false);
    }
}

// The empty password gives a code that is not in the message table. That code comes back inside
// the generic text, as in "Authentication error (missing-password). Please try again.".
INSTANTIATE_TEST_SUITE_P(
    Codes, AccountFailureTest,
    ::testing::Values(
        FailureCase{"WrongPassword", Operation::SignIn, true, nullptr, "not the password", false,
                    "Incorrect password."},
        FailureCase{"UnknownEmail", Operation::SignIn, false, nullptr, nullptr, false,
                    "No account found for this email."},
        FailureCase{"WeakPassword", Operation::Register, false, nullptr, "12345", false,
                    "Password must be at least 6 characters."},
        FailureCase{"EmailInUse", Operation::Register, true, nullptr, nullptr, false,
                    "An account already exists for this email."},
        FailureCase{"InvalidEmail", Operation::Register, false, "not-an-address", nullptr, false,
                    "Please enter a valid email address."},
        FailureCase{"UnreachableService", Operation::SignIn, false, nullptr, nullptr, true,
                    "Network error. Check your connection."},
        FailureCase{"CodeOutsideTheTable", Operation::SignIn, false, nullptr, "", false,
                    "Authentication error (missing-password). Please try again."},
        FailureCase{"ResetForUnknownEmail", Operation::PasswordReset, false, nullptr, nullptr, false,
                    "No account found for this email."},
        FailureCase{"ResetUnreachable", Operation::PasswordReset, false, nullptr, nullptr, true,
                    "Network error. Check your connection."}),
    [](const auto &info) { return std::string(info.param.name); });

struct MessageRow
{
    const char *code;
    const char *message;
};

TEST(AccountFriendlyError, EachCodeHasItsMessageComparedExactly)
{
    // Codes match only exactly. A change of case ("Wrong-Password"), a trailing space, or an empty
    // code gets the generic text with the code in parentheses, which is "()" for the empty code.
    const MessageRow rows[] = {
        {"email-already-in-use", "An account already exists for this email."},
        {"invalid-email", "Please enter a valid email address."},
        {"weak-password", "Password must be at least 6 characters."},
        {"user-not-found", "No account found for this email."},
        {"wrong-password", "Incorrect password."},
        {"user-disabled", "This account has been disabled."},
        {"too-many-requests", "Too many attempts. Please try again later."},
        {"network-request-failed", "Network error. Check your connection."},
        {"Wrong-Password", "Authentication error (Wrong-Password). Please try again."},
        {"user-disabled ", "Authentication error (user-disabled ). Please try again."},
        {"", "Authentication error (). Please try again."},
    };
    // Streaming the code names the failing row.
    for (const MessageRow &row : rows)
        EXPECT_EQ(AccountProviderProbe::friendlyError(QString::fromUtf8(row.code)),
                  QString::fromUtf8(row.message))
            << row.code;
}

TEST_F(AccountFixture, RegistrationSignsInAndKeepsTheProfileLocallyAndInTheCloud)
{
    // With a 60 s delay the delayed load cannot run during the test, so the profile, the store and
    // the cloud document checked below come from registration itself.
    const auto provider = makeProvider(stack, std::chrono::milliseconds(60000));
    const QString email = CloudTestStack::uniqueEmail();

    const auto message = awaitTask(provider->register_(QStringLiteral("Ada Lovelace"), email, password));

    EXPECT_EQ(message, std::nullopt);
    EXPECT_EQ(provider->error(), std::nullopt);
    EXPECT_FALSE(provider->isLoading());
    ASSERT_TRUE(provider->isSignedIn());
    EXPECT_EQ(provider->firebaseUser()->displayName, QStringLiteral("Ada Lovelace"));
    const UserAccount expected{.name = QStringLiteral("Ada Lovelace"), .email = email};
    EXPECT_EQ(provider->account(), expected);
    EXPECT_EQ(stack.reopenStore().getString(QStringLiteral("user_account_v1")), expected.toJsonString());
    const DocumentSnapshot cloud = awaitTask(profileDoc(provider->firebaseUser()->uid).get());
    ASSERT_TRUE(cloud.exists);
    EXPECT_EQ(cloud.data.value(QStringLiteral("name")).toString(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(cloud.data.value(QStringLiteral("email")).toString(), email);
}

TEST_F(AccountFixture, SignOutForgetsTheProfileAndKeepsTheSchoolData)
{
    const QString email = CloudTestStack::uniqueEmail();
    createUser(email);
    // "slots" is a key the provider does not own, so it must still be there after sign-out while
    // "user_account_v1" goes.
    awaitTask(stack.store()->setString(QStringLiteral("slots"), QStringLiteral("[]")));
    const auto provider = makeProvider(stack, std::chrono::milliseconds(50));
    ASSERT_TRUE(waitForProfileOf(*provider, email));
    ASSERT_TRUE(stack.reopenStore().getString(QStringLiteral("user_account_v1")));
    const int before = notifications;

    awaitTask(provider->signOut());

    EXPECT_EQ(provider->account(), UserAccount());
    EXPECT_FALSE(provider->isSignedIn());
    EXPECT_EQ(provider->firebaseUser(), std::nullopt);
    // Sign-out notifies at least once.
    EXPECT_GT(notifications, before);
    const KeyValueStore onDisk = stack.reopenStore();
    EXPECT_EQ(onDisk.getString(QStringLiteral("user_account_v1")), std::nullopt);
    EXPECT_EQ(onDisk.getString(QStringLiteral("slots")), QStringLiteral("[]"));
}

// Stored text and the account that loadAccount must make of it.
struct StoredTextCase
{
    const char *name;
    const char *stored;
    UserAccount expected;
};

void PrintTo(const StoredTextCase &row, std::ostream *out) { *out << row.name; }

class LoadAccountTest : public AccountFixture, public ::testing::WithParamInterface<StoredTextCase>
{
};

TEST_P(LoadAccountTest, ReadsTheStoredProfileAndAlwaysNotifies)
{
    // A signed-in user whose own load is far off, so the only notification is loadAccount's.
    createUser(CloudTestStack::uniqueEmail());
    awaitTask(stack.store()->setString(QStringLiteral("user_account_v1"),
                                            QString::fromUtf8(GetParam().stored)));
    const auto provider = makeProvider(stack, std::chrono::milliseconds(60000));
    ASSERT_TRUE(waitUntil([&] { return provider->isSignedIn(); }));

    awaitTask(provider->loadAccount());

    EXPECT_EQ(provider->account(), GetParam().expected);
    // Unreadable text, whether not JSON or with a name that is not text, gives an empty account
    // and still notifies exactly once.
    EXPECT_EQ(notifications, 1);
}

INSTANTIATE_TEST_SUITE_P(
    StoredText, LoadAccountTest,
    ::testing::Values(StoredTextCase{"Readable", R"({"name":"Grace","email":"g@example.com"})",
                                     UserAccount{.name = QStringLiteral("Grace"),
                                                 .email = QStringLiteral("g@example.com")}},
                      StoredTextCase{"NotJson", "not json at all", UserAccount()},
                      StoredTextCase{"NameNotText", R"({"name":7,"email":null})", UserAccount()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AccountFixture, RefusedSubscriptionIsLoggedAndTheHolderStillAnswers)
{
    ::testing::internal::CaptureStdout();
    // An authentication client for an app name that was never initialised makes the subscription
    // fail with the code "no-app".
    const auto provider = AccountProvider::create(
        std::make_shared<FirebaseAuth>(stack.messenger(), QStringLiteral("never-initialised")),
        FirebaseService(stack.firestore()), stack.store());
    EXPECT_FALSE(provider->isSignedIn());
    // The refusal of the subscription travels ahead of the sign-in's answer.
    const auto message = awaitTask(provider->signIn(CloudTestStack::uniqueEmail(), password));
    const std::string log = ::testing::internal::GetCapturedStdout();

    // That code is not in the table, so the sign-in answers with the generic text.
    EXPECT_EQ(message, QStringLiteral("Authentication error (no-app). Please try again."));
    EXPECT_NE(log.find("[AccountProvider] constructor\n"), std::string::npos) << log;
    // The constructor line and the refusal, with its code, must both reach stdout.
    EXPECT_NE(log.find("[AccountProvider] Firebase Auth not available: no-app"), std::string::npos) << log;
}
