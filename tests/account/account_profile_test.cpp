/*
 * Checks which name the account holder gives the profile it loads after a sign-in, and that a
 * sign-out cancels a load that is still waiting. Each test uses the fixture to make users on the
 * emulator stack and to build a provider with a chosen load delay. It then compares the in-memory
 * account, the "user_account_v1" text in a freshly reopened store and the user's document in
 * "users". When a test must show that nothing happened, it lets a measured time pass, because no
 * event can show that.
 */
#include "let_time_pass.h"
#include "account_test_fixture.h"

#include <QElapsedTimer>
#include <QTest>
#include "await_task.h"

#include <algorithm>

namespace {

// One row of the name rule: what exists before the provider starts and which name its load must
// settle on.
struct NameCase
{
    const char *name;
    const char *displayName; // nullptr: none set
    bool cloudProfile;       // a user document with cloudName exists
    const char *cloudName;   // nullptr: a null "name"
    const char *localName;   // nullptr: no local profile
    const char *expected;    // nullptr: the address's local part
};

// Lets gtest print a row by its name alone.
void PrintTo(const NameCase &row, std::ostream *out) { *out << row.name; }

class AccountNameTest : public AccountFixture, public ::testing::WithParamInterface<NameCase>
{
};

} // namespace

TEST_P(AccountNameTest, ProfileLoadedAfterSignInTakesItsNameByTheRule)
{
    const NameCase &row = GetParam();
    const QString email = CloudTestStack::uniqueEmail();
    const FirebaseUser user = createUser(email);
    // An empty display name is still set, so its row checks that an empty name does not count.
    if (row.displayName)
        awaitTask(stack.auth()->updateDisplayName(QString::fromUtf8(row.displayName)));
    if (row.cloudProfile) {
        // A null QVariant stores "name" as null, which is not the same as the empty text of the
        // row that keeps an empty cloud name.
        const QVariant cloudName = row.cloudName ? QVariant(QString::fromUtf8(row.cloudName)) : QVariant();
        // The stale "email" lets the test see, at the end, that the load rewrites it with the
        // signed-in address.
        const QVariantMap fields{{QStringLiteral("name"), cloudName},
                                 {QStringLiteral("email"), QStringLiteral("old@example.com")}};
        awaitTask(profileDoc(user.uid).set(fields));
    }
    if (row.localName) {
        const UserAccount local{.name = QString::fromUtf8(row.localName)};
        awaitTask(stack.store()->setString(QStringLiteral("user_account_v1"), local.toJsonString()));
    }

    // A 50 ms delay lets the load after the sign-in finish quickly.
    const auto provider = makeProvider(stack, std::chrono::milliseconds(50));
    ASSERT_TRUE(waitForProfileOf(*provider, email));

    const QString expected = row.expected ? QString::fromUtf8(row.expected) : email.section(QLatin1Char('@'), 0, 0);
    const UserAccount account{.name = expected, .email = email};
    EXPECT_EQ(provider->account(), account);
    // Reading from a reopened store checks what reached the disk, not only what is in memory.
    EXPECT_EQ(stack.reopenStore().getString(QStringLiteral("user_account_v1")), account.toJsonString());
    const DocumentSnapshot cloud = awaitTask(profileDoc(user.uid).get());
    EXPECT_EQ(cloud.data.value(QStringLiteral("name")).toString(), expected);
    EXPECT_EQ(cloud.data.value(QStringLiteral("email")).toString(), email);
    EXPECT_TRUE(cloud.data.contains(QStringLiteral("updatedAt")));
}

// The rows show the order. A display name beats both stored names, and a cloud name beats a local
// one. An empty cloud name is kept as it is. A cloud document whose name is null gives the
// address's local part even when a local name exists. A local name is used only when there is no
// cloud document.
INSTANTIATE_TEST_SUITE_P(
    NameRule, AccountNameTest,
    ::testing::Values(
        NameCase{"DisplayNameWins", "Ada Lovelace", true, "Cloud Name", "Local Name", "Ada Lovelace"},
        NameCase{"EmptyDisplayNameFallsToTheLocalPart", "", false, nullptr, nullptr, nullptr},
        NameCase{"NoNameAnywhereGivesTheLocalPart", nullptr, false, nullptr, nullptr, nullptr},
        NameCase{"EmptyCloudNameIsKept", nullptr, true, "", "Local Name", ""},
        NameCase{"CloudNameBeforeLocal", nullptr, true, "Cloud Name", "Local Name", "Cloud Name"},
        NameCase{"NullCloudNameFallsToTheLocalPart", nullptr, true, nullptr, "Local Name", nullptr},
        NameCase{"LocalProfileWithoutCloud", nullptr, false, nullptr, "Local Name", "Local Name"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AccountFixture, AddressWithoutAtSignIsTheWholeName)
{
    const FirebaseUser user = createUser(CloudTestStack::uniqueEmail());
    // The long delay keeps the automatic load away, so only the probe's direct load runs.
    const auto provider = makeProvider(stack, std::chrono::milliseconds(60000));
    ASSERT_TRUE(waitUntil([&] { return provider->isSignedIn(); }));
    FirebaseUser withPlainAddress = user;
    // Only the copy given to the load has the plain address; section on text without '@' returns
    // all of it.
    withPlainAddress.email = QStringLiteral("plainname");

    awaitTask(AccountProviderProbe::loadAccountForUser(*provider, withPlainAddress));

    EXPECT_EQ(provider->account(),
              (UserAccount{.name = QStringLiteral("plainname"), .email = QStringLiteral("plainname")}));
}

TEST_F(AccountFixture, SignOutWithinTheWaitLeavesThatLoadWithoutEffect)
{
    const QString email = CloudTestStack::uniqueEmail();
    const FirebaseUser user = createUser(email);
    // Signing the stack's client out makes the provider start with nobody signed in.
    awaitTask(stack.auth()->signOut());
    // Long enough that the sign-out surely comes within it, even on a loaded machine.
    constexpr std::chrono::milliseconds loadDelay(2000);
    const auto provider = makeProvider(stack, loadDelay);
    ASSERT_TRUE(waitUntil([&] { return notifications >= 1; })); // the first event: nobody

    ASSERT_EQ(awaitTask(provider->signIn(email, password)), std::nullopt);
    awaitTask(provider->signOut());
    // Any notification after this count would come from the cancelled load.
    const int afterSignOut = notifications;
    // The cancelled load must do nothing, also once its delay is over: only a pause can show that.
    letTimePass(loadDelay + std::chrono::milliseconds(500));

    // Every trace the load could leave is checked: the account, the notifications, the stored key
    // and the cloud document.
    EXPECT_EQ(provider->account(), UserAccount());
    EXPECT_EQ(notifications, afterSignOut);
    EXPECT_EQ(stack.reopenStore().getString(QStringLiteral("user_account_v1")), std::nullopt);
    EXPECT_FALSE(awaitTask(profileDoc(user.uid).get()).exists);
}

TEST_F(AccountFixture, SignInSoonAfterSignOutLoadsOnItsOwnEvent)
{
    const QString first = CloudTestStack::uniqueEmail();
    const QString second = CloudTestStack::uniqueEmail();
    // The second user is created and signed out first, so the provider starts with the first user
    // signed in.
    createUser(second);
    awaitTask(stack.auth()->signOut());
    createUser(first);
    const auto provider = makeProvider(stack, std::chrono::milliseconds(2000));
    ASSERT_TRUE(waitForProfileOf(*provider, first));

    awaitTask(provider->signOut());
    ASSERT_EQ(awaitTask(provider->signIn(second, password)), std::nullopt);
    // The uid is taken now, while the user is known, for the cloud check at the end.
    const FirebaseUser secondUser = *provider->firebaseUser();
    // The no-user event emptied the profile at once; the new load waits for its own delay.
    EXPECT_TRUE(waitUntil([&] { return provider->account() == UserAccount(); }, 500));
    // Nothing loads early: only a pause can show that.
    letTimePass(std::chrono::milliseconds(300));
    EXPECT_EQ(provider->account(), UserAccount());

    ASSERT_TRUE(waitForProfileOf(*provider, second));
    EXPECT_EQ(awaitTask(profileDoc(secondUser.uid).get()).data.value(QStringLiteral("email")).toString(),
              second);
}

TEST_F(AccountFixture, LoadOfASignedOutUserDoesNotWriteUnderTheNextUser)
{
    const QString first = CloudTestStack::uniqueEmail();
    const QString second = CloudTestStack::uniqueEmail();
    createUser(second);
    awaitTask(stack.auth()->signOut());
    createUser(first);
    awaitTask(stack.auth()->signOut());
    constexpr std::chrono::milliseconds loadDelay(3000);
    const auto provider = makeProvider(stack, loadDelay);
    ASSERT_TRUE(waitUntil([&] { return notifications >= 1; }));

    // The clock starts before the first sign-in, so it measures from when the first load began to
    // wait.
    QElapsedTimer sinceFirstSignIn;
    sinceFirstSignIn.start();
    ASSERT_EQ(awaitTask(provider->signIn(first, password)), std::nullopt);
    // The sign-out falls within the first user's delay.
    letTimePass(loadDelay / 3);
    awaitTask(provider->signOut());
    ASSERT_EQ(awaitTask(provider->signIn(second, password)), std::nullopt);
    const QString secondUid = provider->firebaseUser()->uid;
    // Past the first user's load, well before the second user's: the first user's load must
    // write nothing, which only a pause can show.
    letTimePass(std::max(loadDelay + std::chrono::milliseconds(300) -
                             std::chrono::milliseconds(sinceFirstSignIn.elapsed()),
                         std::chrono::milliseconds(0)));

    // The pause above lasts 3300 ms minus the time since the first sign-in, never less than zero.
    // If 1200 ms are gone, it waits 2100 ms and ends 300 ms past the first load's due time but
    // before the second load's. So the account must be empty and the second user must have no
    // document yet.
    EXPECT_EQ(provider->account(), UserAccount());
    EXPECT_FALSE(awaitTask(profileDoc(secondUid).get()).exists);
    // The second user's own load still arrives after its own delay.
    ASSERT_TRUE(waitForProfileOf(*provider, second));
}
