/*
 * Runs the authentication client end to end against the local auth emulator named by
 * FIREBASE_AUTH_EMULATOR_HOST. The fixture gives each test a fresh app name and a private token
 * folder; the test builds one or more AuthTestStack instances on them and awaits the client's
 * tasks. Helpers call the emulator's own HTTP endpoints directly, to read the e-mails it recorded
 * and to delete accounts, and they inspect the token files left on disk. Several tests close one
 * stack and open another on the same folder, to check how a kept sign-in is restored, dropped or
 * kept.
 */
#include "auth_test_stack.h"

#include "firebase_app_registry.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <qcoro/qcoronetworkreply.h>

#include <ostream>

#include <sys/stat.h>
#include "await_task.h"

namespace {

// The e-mails the emulator would have sent: its list of out-of-band codes.
QJsonArray recordedEmails(const QString &emulatorHost)
{
    QNetworkAccessManager network;
    // The path names the demo-brevanto project that registerUniqueApp registers, so the codes
    // listed are those made for this project.
    const QUrl url(QStringLiteral("http://%1/emulator/v1/projects/demo-brevanto/oobCodes").arg(emulatorHost));
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    awaitTask(qCoro(reply.get()).waitForFinished(std::chrono::seconds(15)));
    // A reply that is not a JSON object gives an empty array, so the e-mail checks then fail
    // instead of crashing.
    return QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("oobCodes")).toArray();
}

// Deletes the signed-in account behind the app's back, as an administrator would.
void deleteAccount(const QString &emulatorHost, const QString &idToken)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(
        QStringLiteral("http://%1/identitytoolkit.googleapis.com/v1/accounts:delete?key=demo-api-key").arg(emulatorHost)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("idToken"), idToken}}).toJson();
    std::unique_ptr<QNetworkReply> reply(network.post(request, body));
    awaitTask(qCoro(reply.get()).waitForFinished(std::chrono::seconds(15)));
    // An ASSERT inside a void helper ends only this helper on failure; the calling test carries
    // on.
    ASSERT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
}

// True when any recorded code was made for this address with this request type.
bool hasRecordedEmail(const QJsonArray &codes, const QString &email, const QString &requestType)
{
    return std::any_of(codes.begin(), codes.end(), [&](const QJsonValue &code) {
        return code[QStringLiteral("email")].toString() == email
            && code[QStringLiteral("requestType")].toString() == requestType;
    });
}

mode_t modeOf(const QString &path)
{
    struct stat info{};
    // A path that cannot be stat'ed yields 0, which never equals the modes the tests expect.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // Keeps only the permission bits: a regular file with st_mode 0100600 gives 0600.
    return info.st_mode & 0777;
}

QStringList tokenFiles(const QString &folder)
{
    // Only regular files ending in .token count as kept sign-ins.
    return QDir(folder).entryList({QStringLiteral("*.token")}, QDir::Files);
}

} // namespace

class FirebaseAuthEmulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body when the emulator is not configured.
        m_host = qEnvironmentVariable("FIREBASE_AUTH_EMULATOR_HOST");
        ASSERT_FALSE(m_host.isEmpty())
            << "FIREBASE_AUTH_EMULATOR_HOST is not set: start the local cloud with "
               "'scripts/local-cloud start <dir>' and export the variables of <dir>/env (scripts/test does both)";
        ASSERT_TRUE(m_folder.isValid());
        m_app = registerUniqueApp();
    }

    AuthTestStack::Options options() const
    {
        // Every stack takes the emulator host from the environment; useKeychain and requestTimeout
        // keep their defaults unless a test overrides them.
        return {.appName = m_app, .tokenFolder = tokenFolder(), .emulatorHost = m_host};
    }
    // The auth sub-folder is not created by the fixture; the tests check its mode only after the
    // client has signed in.
    QString tokenFolder() const { return m_folder.filePath(QStringLiteral("auth")); }

    QString m_host;
    QString m_app;
    QTemporaryDir m_folder;
    // At 16 characters, this password is long enough for the service's weak-password rule, unlike
    // the 12345 of the WeakPassword row.
    const QString m_password = QStringLiteral("correct horse 42");
};

TEST_F(FirebaseAuthEmulatorTest, CreatedAccountIsSignedInAndUnverified)
{
    AuthTestStack stack(options());
    const QString email = uniqueEmail();

    const FirebaseUser user = awaitTask(stack.auth().createUserWithEmailAndPassword(email, m_password));

    EXPECT_FALSE(user.uid.isEmpty());
    EXPECT_EQ(user.email, email);
    EXPECT_FALSE(user.emailVerified);
    EXPECT_EQ(user.displayName, std::nullopt);
    EXPECT_EQ(stack.auth().currentUser(), user);
    // A signed-in client also publishes its ID token under the app's name in the shared registry.
    EXPECT_FALSE(FirebaseAppRegistry::instance().idToken(m_app).isEmpty());
}

TEST_F(FirebaseAuthEmulatorTest, SignInAfterSignOutGivesTheSameUser)
{
    AuthTestStack stack(options());
    const QString email = uniqueEmail();
    const FirebaseUser created = awaitTask(stack.auth().createUserWithEmailAndPassword(email, m_password));
    // Sign-out must clear both the current user and the registry's ID token, as the next two
    // checks show.
    awaitTask(stack.auth().signOut());
    EXPECT_EQ(stack.auth().currentUser(), std::nullopt);
    EXPECT_TRUE(FirebaseAppRegistry::instance().idToken(m_app).isEmpty());

    const FirebaseUser signedIn = awaitTask(stack.auth().signInWithEmailAndPassword(email, m_password));

    EXPECT_EQ(signedIn.uid, created.uid);
    EXPECT_EQ(stack.auth().currentUser(), signedIn);
}

struct ErrorCase
{
    const char *name;
    bool accountExists;   // an account with the e-mail is made first
    bool signIn;          // else create an account
    const char *email;    // nullptr: the unique address of the test
    const char *password; // nullptr: the account's password
    const char *code;
};

void PrintTo(const ErrorCase &errorCase, std::ostream *out)
{
    *out << errorCase.name;
}

class FirebaseAuthErrorTest : public FirebaseAuthEmulatorTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(FirebaseAuthErrorTest, ServiceErrorsArriveAsTheirCodes)
{
    const ErrorCase &errorCase = GetParam();
    AuthTestStack stack(options());
    // A null email or password in the row selects the test's unique address or the fixture's
    // password.
    const QString email = errorCase.email ? QString::fromUtf8(errorCase.email) : uniqueEmail();
    const QString password = errorCase.password ? QString::fromUtf8(errorCase.password) : m_password;
    if (errorCase.accountExists) {
        // The account is made with the fixture password and then signed out, so the attempt below
        // starts with no current user. For example, WrongPassword then signs in with 'not the
        // password' and expects wrong-password.
        awaitTask(stack.auth().createUserWithEmailAndPassword(email, m_password));
        awaitTask(stack.auth().signOut());
    }

    const std::optional<QString> code = errorCase.signIn
        ? errorCodeOf(stack.auth().signInWithEmailAndPassword(email, password))
        : errorCodeOf(stack.auth().createUserWithEmailAndPassword(email, password));

    EXPECT_EQ(code, QString::fromUtf8(errorCase.code));
    // No error case may leave a user signed in.
    EXPECT_EQ(stack.auth().currentUser(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FirebaseAuthErrorTest,
    ::testing::Values(ErrorCase{"WrongPassword", true, true, nullptr, "not the password", "wrong-password"},
                      ErrorCase{"UnknownEmail", false, true, nullptr, nullptr, "user-not-found"},
                      ErrorCase{"WeakPassword", false, false, nullptr, "12345", "weak-password"},
                      ErrorCase{"EmailInUse", true, false, nullptr, nullptr, "email-already-in-use"},
                      ErrorCase{"InvalidEmail", false, false, "not-an-address", nullptr, "invalid-email"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FirebaseAuthEmulatorTest, VerificationAndPasswordResetEmailsAreSent)
{
    AuthTestStack stack(options());
    const QString email = uniqueEmail();
    awaitTask(stack.auth().createUserWithEmailAndPassword(email, m_password));

    // The emulator records these mails as out-of-band codes instead of delivering them, which
    // recordedEmails then reads.
    awaitTask(stack.auth().sendEmailVerification());
    awaitTask(stack.auth().sendPasswordResetEmail(email));

    const QJsonArray codes = recordedEmails(m_host);
    EXPECT_TRUE(hasRecordedEmail(codes, email, QStringLiteral("VERIFY_EMAIL")));
    EXPECT_TRUE(hasRecordedEmail(codes, email, QStringLiteral("PASSWORD_RESET")));
}

TEST_F(FirebaseAuthEmulatorTest, OperationsOnTheUserNeedOne)
{
    AuthTestStack stack(options());

    // A fresh stack has no signed-in user, so both calls must fail with no-current-user.
    EXPECT_EQ(errorCodeOf(stack.auth().sendEmailVerification()), QStringLiteral("no-current-user"));
    EXPECT_EQ(errorCodeOf(stack.auth().updateDisplayName(QStringLiteral("Nobody"))), QStringLiteral("no-current-user"));
}

TEST_F(FirebaseAuthEmulatorTest, DisplayNameIsReadBackByLookup)
{
    AuthTestStack stack(options());
    awaitTask(stack.auth().createUserWithEmailAndPassword(uniqueEmail(), m_password));

    awaitTask(stack.auth().updateDisplayName(QStringLiteral("Ada Lovelace")));
    // reload reads the account back from the service, so the name is checked as stored there and
    // as cached in the current user.
    const FirebaseUser reloaded = awaitTask(stack.auth().reload());

    EXPECT_EQ(reloaded.displayName, QStringLiteral("Ada Lovelace"));
    ASSERT_TRUE(stack.auth().currentUser());
    EXPECT_EQ(stack.auth().currentUser()->displayName, QStringLiteral("Ada Lovelace"));
}

TEST_F(FirebaseAuthEmulatorTest, StateStreamReportsSubscribeSignInAndSignOut)
{
    AuthTestStack stack(options());
    AuthStateRecorder recorder(stack.auth());
    // Subscribing yields one event for the current state, here no user. Each wait makes sure an
    // event has arrived before the next step causes another.
    ASSERT_TRUE(recorder.waitForEvents(1));

    const FirebaseUser user = awaitTask(stack.auth().createUserWithEmailAndPassword(uniqueEmail(), m_password));
    ASSERT_TRUE(recorder.waitForEvents(2));
    awaitTask(stack.auth().signOut());
    ASSERT_TRUE(recorder.waitForEvents(3));

    const std::vector<std::optional<FirebaseUser>> expected = {std::nullopt, user, std::nullopt};
    EXPECT_EQ(recorder.events(), expected);
}

TEST_F(FirebaseAuthEmulatorTest, KeptSignInIsRestoredByANewClientUntilSignOut)
{
    FirebaseUser user;
    {
        AuthTestStack first(options());
        user = awaitTask(first.auth().createUserWithEmailAndPassword(uniqueEmail(), m_password));
    }
    // The registry's token is cleared, so the non-empty token checked below can only come from the
    // second client's restore.
    FirebaseAppRegistry::instance().setIdToken(m_app, QString());

    {
        AuthTestStack second(options());
        AuthStateRecorder recorder(second.auth());
        ASSERT_TRUE(recorder.waitForEvents(1));
        EXPECT_EQ(recorder.events().front(), user);
        EXPECT_EQ(second.auth().currentUser(), user);
        // The restored sign-in has a fresh ID token for the other plug-ins.
        EXPECT_FALSE(FirebaseAppRegistry::instance().idToken(m_app).isEmpty());
        // Signing out must also remove the kept sign-in, which the third stack then confirms.
        awaitTask(second.auth().signOut());
    }

    AuthTestStack third(options());
    AuthStateRecorder recorder(third.auth());
    ASSERT_TRUE(recorder.waitForEvents(1));
    EXPECT_EQ(recorder.events().front(), std::nullopt);
    EXPECT_TRUE(tokenFiles(tokenFolder()).isEmpty());
}

TEST_F(FirebaseAuthEmulatorTest, KeptSignInOfADeletedAccountIsDropped)
{
    {
        AuthTestStack first(options());
        awaitTask(first.auth().createUserWithEmailAndPassword(uniqueEmail(), m_password));
        // The account is deleted while the first client is still signed in, so the kept sign-in on
        // disk names an account the service no longer has.
        deleteAccount(m_host, FirebaseAppRegistry::instance().idToken(m_app));
    }

    AuthTestStack second(options());
    AuthStateRecorder recorder(second.auth());
    ASSERT_TRUE(recorder.waitForEvents(1));
    EXPECT_EQ(recorder.events().front(), std::nullopt);
    // The dropped sign-in's token file must be removed as well.
    EXPECT_TRUE(tokenFiles(tokenFolder()).isEmpty());
}

TEST_F(FirebaseAuthEmulatorTest, KeptSignInSurvivesAnUnreachableService)
{
    FirebaseUser user;
    {
        AuthTestStack online(options());
        user = awaitTask(online.auth().createUserWithEmailAndPassword(uniqueEmail(), m_password));
    }
    AuthTestStack::Options offlineOptions = options();
    // Points the new client at a local address where the test expects nothing to answer, so the
    // restore cannot reach the service.
    offlineOptions.emulatorHost = QStringLiteral("127.0.0.1:9");
    AuthTestStack offline(offlineOptions);
    AuthStateRecorder recorder(offline.auth());

    ASSERT_TRUE(recorder.waitForEvents(1));
    EXPECT_EQ(recorder.events().front(), user);
    // The kept file must stay when the service cannot be reached.
    EXPECT_EQ(tokenFiles(tokenFolder()).size(), 1);
}

TEST_F(FirebaseAuthEmulatorTest, TokenFileIsReadableByItsOwnerOnly)
{
    AuthTestStack stack(options());
    awaitTask(stack.auth().createUserWithEmailAndPassword(uniqueEmail(), m_password));

    const QStringList files = tokenFiles(tokenFolder());
    ASSERT_EQ(files.size(), 1);
    // 0600 for the file and 0700 for its folder: access for the owner only.
    EXPECT_EQ(modeOf(QDir(tokenFolder()).filePath(files.front())), 0600);
    EXPECT_EQ(modeOf(tokenFolder()), 0700);
}

TEST_F(FirebaseAuthEmulatorTest, WithoutAKeychainTheSignInIsKeptInTheFile)
{
    // No session bus, so no Secret Service: the keychain cannot answer.
    const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The bus address is restored after the wait and before the asserts, so a failed ASSERT cannot
    // leave it pointing at the bad path for later tests.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brevanto-test-bus");
    AuthTestStack::Options keychainOptions = options();
    keychainOptions.useKeychain = true;
    FirebaseUser user;
    {
        AuthTestStack stack(keychainOptions);
        user = awaitTask(stack.auth().createUserWithEmailAndPassword(uniqueEmail(), m_password));
    }
    AuthTestStack restored(keychainOptions);
    AuthStateRecorder recorder(restored.auth());
    const bool restoredInTime = recorder.waitForEvents(1);
    qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus);

    const QStringList files = tokenFiles(tokenFolder());
    ASSERT_EQ(files.size(), 1);
    // With the keychain unavailable, the sign-in still lands in an owner-only file, and a new
    // client restores it from there.
    EXPECT_EQ(modeOf(QDir(tokenFolder()).filePath(files.front())), 0600);
    ASSERT_TRUE(restoredInTime);
    EXPECT_EQ(recorder.events().front(), user);
}
