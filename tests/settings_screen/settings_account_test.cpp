/*
 * Drives the settings screen's account, contact and about cards through SettingsScreenFixture,
 * with real holders against the Auth emulator. Two helpers talk to the emulator directly: one
 * lists the verification codes it recorded for an address, and the other posts the last of them to
 * mark the address verified, as the user's click would. The tests cover the signed-out line,
 * resending a verification e-mail, a verified account, how the avatar and lines follow a stored
 * profile, and the confirm-before-sign-out flow, which must leave the screen and the saved slots
 * in place.
 */
#include "let_time_pass.h"
#include "settings_screen_fixture.h"

#include <key_value_store.h>
#include <letter_avatar.h>
#include <user_account.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>

#include <qcoro/qcoronetworkreply.h>

#include <functional>
#include <optional>

namespace {

// Host and port of the Auth emulator, read from the environment; the fixture's SetUp fails the
// test first when an emulator is missing.
QString authHost()
{
    return qEnvironmentVariable("FIREBASE_AUTH_EMULATOR_HOST");
}

// The e-mails the emulator would have sent for an address: its out-of-band codes.
QJsonArray verificationCodes(const QString &email)
{
    QNetworkAccessManager network;
    const QUrl url(
        QStringLiteral("http://%1/emulator/v1/projects/demo-brevanto/oobCodes").arg(authHost()));
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    awaitTask(qCoro(reply.get()).waitForFinished(std::chrono::seconds(15)));
    QJsonArray found;
    // On a timeout or an unreadable body this chain yields an empty array, so the caller sees no
    // codes rather than an error.
    const QJsonArray all = QJsonDocument::fromJson(reply->readAll())
                               .object()
                               .value(QStringLiteral("oobCodes"))
                               .toArray();
    // Keeps only this address's verification codes, because the emulator's list holds every
    // address and request type.
    for (const QJsonValue &code : all)
        if (code[QStringLiteral("email")].toString() == email &&
            code[QStringLiteral("requestType")].toString() == QStringLiteral("VERIFY_EMAIL"))
            found.append(code);
    return found;
}

// Follows the verification e-mail's code, as the user's click on its link would.
void verifyAddress(const QString &email)
{
    const QJsonArray codes = verificationCodes(email);
    // Registration must already have produced a code, or there is nothing to follow.
    ASSERT_FALSE(codes.isEmpty());
    QNetworkAccessManager network;
    QNetworkRequest request(
        QUrl(QStringLiteral(
                 "http://%1/identitytoolkit.googleapis.com/v1/accounts:update?key=demo-api-key")
                 .arg(authHost())));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Only the oobCode field is sent, taken from the last matching entry; a 200 status from the
    // emulator is taken as the address now being verified.
    const QJsonObject body{{QStringLiteral("oobCode"), codes.last()[QStringLiteral("oobCode")]}};
    std::unique_ptr<QNetworkReply> reply(network.post(request, QJsonDocument(body).toJson()));
    awaitTask(qCoro(reply.get()).waitForFinished(std::chrono::seconds(15)));
    ASSERT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
}

using SettingsAccountTest = SettingsScreenFixture;

} // namespace

TEST_F(SettingsAccountTest, SignedOutUserSeesOnlyTheSignedOutLine)
{
    openScreen();
    EXPECT_EQ(textOf("sectionTitle"), QStringLiteral("My Account"));
    auto *line = child<QLabel>("signedOutLine");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(child<LetterAvatar>("accountAvatar"), nullptr);
    EXPECT_EQ(child<QPushButton>("signOutButton"), nullptr);
    EXPECT_EQ(child<QPushButton>("resendButton"), nullptr);
}

TEST_F(SettingsAccountTest, UnverifiedUserResendsTheVerificationEmail)
{
    makeHolders();
    const QString email = registerUser(QStringLiteral("ada Lovelace"));
    openScreen();

    // The avatar upper-cases the first letter of the name, so ada gives A.
    EXPECT_EQ(child<LetterAvatar>("accountAvatar")->letter(), QStringLiteral("A"));
    EXPECT_EQ(textOf("accountName"), QStringLiteral("ada Lovelace"));
    EXPECT_EQ(textOf("accountEmail"), email);
    EXPECT_EQ(textOf("verificationLine"), QStringLiteral("Email not verified"));
    auto *resend = child<QPushButton>("resendButton");
    ASSERT_NE(resend, nullptr);
    EXPECT_EQ(resend->text(), QStringLiteral("Resend Verification Email"));

    // Counted before the click, because registration has already left a code; exactly one more
    // proves the button sent one e-mail.
    const qsizetype sentBefore = verificationCodes(email).size();
    click(child<QPushButton>("resendButton"));
    SnackBar *bar = waitForSnackBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QStringLiteral("Verification email sent."));
    EXPECT_EQ(bar->duration(), std::chrono::milliseconds(4000));
    EXPECT_EQ(verificationCodes(email).size(), sentBefore + 1);
}

TEST_F(SettingsAccountTest, VerifiedUserSeesNoResendButton)
{
    makeHolders();
    const QString email = registerUser(QStringLiteral("Ben"));
    verifyAddress(email);
    // The card shows what the service last reported; this user's record is read afresh first.
    awaitTask(stack->auth()->reload());
    openScreen();

    EXPECT_EQ(textOf("verificationLine"), QStringLiteral("Email verified"));
    EXPECT_EQ(child<QPushButton>("resendButton"), nullptr);
    EXPECT_NE(child<QPushButton>("signOutButton"), nullptr);
}

namespace {

// Expected avatar letter and line texts for one profile; stored is written to the local store
// before the load, and nullopt writes nothing, so no profile is known.
struct ProfileCase
{
    const char *name;
    std::optional<UserAccount> stored;
    QString avatar;
    QString nameLine;
    QString emailLine;
};

// Gives googletest the case name to print instead of a byte dump of the struct.
void PrintTo(const ProfileCase &c, std::ostream *os)
{
    *os << c.name;
}

class SettingsProfileLines : public SettingsScreenFixture,
                             public ::testing::WithParamInterface<ProfileCase>
{
};

} // namespace

TEST_P(SettingsProfileLines, AvatarAndLinesFollowTheProfile)
{
    // The profile load after the sign-in is held off, so that the stored profile is what shows.
    makeHolders(std::chrono::minutes(5));
    // The user is created through the Auth service itself, not through the holder's register_, so
    // no profile is written on the way and only the stored one can appear.
    awaitTask(
        stack->auth()->createUserWithEmailAndPassword(CloudTestStack::uniqueEmail(), password));
    ASSERT_TRUE(waitUntil([&] { return account->isSignedIn(); }));
    // Written under the key the holder reads, before loadAccount runs, so that the card starts
    // from this profile.
    if (GetParam().stored)
        awaitTask(stack->store()->setString(QStringLiteral("user_account_v1"),
                                            GetParam().stored->toJsonString()));
    awaitTask(account->loadAccount());
    openScreen();

    EXPECT_EQ(child<LetterAvatar>("accountAvatar")->letter(), GetParam().avatar);
    EXPECT_EQ(textOf("accountName"), GetParam().nameLine);
    EXPECT_EQ(textOf("accountEmail"), GetParam().emailLine);
    EXPECT_EQ(textOf("verificationLine"), QStringLiteral("Email not verified"));
    EXPECT_NE(child<QPushButton>("signOutButton"), nullptr);
}

// Expected fallbacks: with no profile the avatar shows ? and both lines are empty; with no name
// the letter comes from the e-mail, so zoe gives Z, and an explicit empty name and an unset one
// differ in whether the name line repeats the e-mail; a non-ASCII name is upper-cased too, é to É.
INSTANTIATE_TEST_SUITE_P(
    Profiles, SettingsProfileLines,
    ::testing::Values(
        ProfileCase{"NotLoadedYet", std::nullopt, QStringLiteral("?"), QString(), QString()},
        ProfileCase{"EmptyNamePresent",
                    UserAccount{.name = QString(), .email = QStringLiteral("zoe@example.com")},
                    QStringLiteral("Z"), QString(), QStringLiteral("zoe@example.com")},
        ProfileCase{"NoName", UserAccount{.email = QStringLiteral("bob@example.com")},
                    QStringLiteral("B"), QStringLiteral("bob@example.com"),
                    QStringLiteral("bob@example.com")},
        ProfileCase{"NameOnly", UserAccount{.name = QString::fromUtf8("émile")},
                    QString::fromUtf8("É"), QString::fromUtf8("émile"), QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettingsAccountTest, SignOutAsksFirstAndKeepsTheScreenAndTheSlots)
{
    makeHolders();
    registerUser(QStringLiteral("Cleo"));
    // createSlot yields a failure only when it fails; this slot is checked at the end to show that
    // sign-out keeps local data.
    ASSERT_FALSE(awaitTask(school->createSlot(QStringLiteral("Term 1"))));
    openScreen();

    click(child<QPushButton>("signOutButton"));
    ConfirmationDialog *dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Sign Out"));
    EXPECT_EQ(dialog->text(), QStringLiteral("Are you sure you want to sign out?"));
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Sign Out"));
    click(dialog->cancelButton());
    ASSERT_TRUE(waitForDialogClosed());
    // Cancel signs nobody out, not even later: only a pause can show that.
    letTimePass(std::chrono::milliseconds(100));
    EXPECT_TRUE(account->isSignedIn());
    EXPECT_NE(child<LetterAvatar>("accountAvatar"), nullptr);

    click(child<QPushButton>("signOutButton"));
    dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    click(dialog->confirmButton());
    // Sign-out completes asynchronously, so the test waits for the signed-out line to appear
    // before checking the rest.
    ASSERT_TRUE(waitUntil([&] { return child<QLabel>("signedOutLine") != nullptr; }));
    EXPECT_FALSE(account->isSignedIn());
    EXPECT_TRUE(screen && screen->isVisible());
    EXPECT_EQ(child<QPushButton>("signOutButton"), nullptr);
    // The slot survives both in the holder and in a freshly reopened store, so sign-out clears
    // neither.
    ASSERT_EQ(school->slots().size(), 1);
    EXPECT_EQ(school->slots().first().name, QStringLiteral("Term 1"));
    EXPECT_TRUE(stack->reopenStore()
                    .getString(QStringLiteral("slots"))
                    ->contains(QStringLiteral("Term 1")));
}

TEST_F(SettingsAccountTest, ContactAndAboutCardsShowTheirTexts)
{
    openScreen(ContactDetails{.developer = QStringLiteral("Acme Schools Ltd"),
                              .phone = QStringLiteral("+44 20 7946 0000, +44 20 7946 0001"),
                              .web = QStringLiteral("https://acme.example")});
    QStringList rows;
    // Each row pairs a contactLabel and a contactValue label; joining them checks the captions as
    // well as the values, and the phone row's caption is Contact.
    for (const char *row : {"developerRow", "phoneRow", "webRow"}) {
        auto *widget = child<QWidget>(row);
        ASSERT_NE(widget, nullptr) << row;
        rows << widget->findChild<QLabel *>(QStringLiteral("contactLabel"))->text() +
                    QStringLiteral(": ") +
                    widget->findChild<QLabel *>(QStringLiteral("contactValue"))->text();
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Developer: Acme Schools Ltd"),
                                 QStringLiteral("Contact: +44 20 7946 0000, +44 20 7946 0001"),
                                 QStringLiteral("Web: https://acme.example")}));
    EXPECT_EQ(textOf("aboutTitle"), QStringLiteral("Brevanto"));
    EXPECT_EQ(textOf("aboutVersion"), QStringLiteral("Version 1.0.0"));
    EXPECT_EQ(textOf("aboutSummary"),
              QStringLiteral("Generate complete school timetables easily. Assign teachers, manage "
                             "subjects, and view per-class and per-teacher schedules."));
}
