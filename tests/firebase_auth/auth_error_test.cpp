/*
 * Checks two small parts of the authentication client without any network: how sign-in service
 * error messages become the app's error codes, and how request URLs are built. The parameterised
 * suite passes each message through codeForServiceMessage and compares the result with the
 * expected code. The endpoint tests build URLs for the emulator and for the live services and
 * compare their fully encoded text.
 */
#include "auth_endpoints.h"
#include "auth_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

// One row of the table: the raw service message and the code the app should report for it.
struct ServiceMessageCase
{
    const char *message;
    const char *code;
};

// Prints only the message, so a failing row shows which service text was being mapped.
void PrintTo(const ServiceMessageCase &serviceCase, std::ostream *out)
{
    *out << '"' << serviceCase.message << '"';
}

class AuthErrorCodeTest : public ::testing::TestWithParam<ServiceMessageCase>
{
};

TEST_P(AuthErrorCodeTest, ServiceMessageBecomesTheAppsCode)
{
    EXPECT_EQ(AuthError::codeForServiceMessage(QString::fromUtf8(GetParam().message)), QString::fromUtf8(GetParam().code));
}

// Rows whose message has a ' : ' explanation after the token, such as the weak-password one, are
// expected to map by the token alone. The empty message is expected to fall back to
// internal-error.
INSTANTIATE_TEST_SUITE_P(
    Messages, AuthErrorCodeTest,
    ::testing::Values(ServiceMessageCase{"EMAIL_EXISTS", "email-already-in-use"},
                      ServiceMessageCase{"INVALID_EMAIL", "invalid-email"},
                      ServiceMessageCase{"WEAK_PASSWORD : Password should be at least 6 characters", "weak-password"},
                      ServiceMessageCase{"EMAIL_NOT_FOUND", "user-not-found"},
                      ServiceMessageCase{"INVALID_PASSWORD", "wrong-password"},
                      ServiceMessageCase{"USER_DISABLED", "user-disabled"},
                      ServiceMessageCase{"TOO_MANY_ATTEMPTS_TRY_LATER : Access to this account has been temporarily disabled",
                                         "too-many-requests"},
                      ServiceMessageCase{"INVALID_LOGIN_CREDENTIALS", "invalid-login-credentials"},
                      ServiceMessageCase{"OPERATION_NOT_ALLOWED : Password sign-in is disabled for this project",
                                         "operation-not-allowed"},
                      ServiceMessageCase{"", "internal-error"}),
    [](const auto &info) {
        // Test names may hold only letters, digits and underscores, so dashes become underscores.
        // The index keeps names distinct: row 0 becomes 0_email_already_in_use and the empty
        // message becomes 9_internal_error.
        std::string name = std::to_string(info.index) + "_" + info.param.code;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(AuthEndpointsTest, EmulatorIsReachedOverPlainHttpUnderTheServiceHost)
{
    // The key holds '+', '/' and '=', so the check proves it is percent-encoded in the query as
    // %2B%2F%3D. With an emulator host, the service host becomes the first path segment and the
    // scheme is plain http.
    const AuthEndpoints endpoints(QStringLiteral("key+/="), QStringLiteral("127.0.0.1:9099"));

    EXPECT_EQ(endpoints.accounts(QStringLiteral("signUp")).toString(QUrl::FullyEncoded),
              QStringLiteral("http://127.0.0.1:9099/identitytoolkit.googleapis.com/v1/accounts:signUp?key=key%2B%2F%3D"));
    EXPECT_EQ(endpoints.token().toString(QUrl::FullyEncoded),
              QStringLiteral("http://127.0.0.1:9099/securetoken.googleapis.com/v1/token?key=key%2B%2F%3D"));
}

TEST(AuthEndpointsTest, RealServicesAreReachedOverTls)
{
    // An empty emulator host selects the real service hosts over https.
    const AuthEndpoints endpoints(QStringLiteral("abc"), QString());

    EXPECT_EQ(endpoints.accounts(QStringLiteral("lookup")).toString(QUrl::FullyEncoded),
              QStringLiteral("https://identitytoolkit.googleapis.com/v1/accounts:lookup?key=abc"));
    EXPECT_EQ(endpoints.token().toString(QUrl::FullyEncoded),
              QStringLiteral("https://securetoken.googleapis.com/v1/token?key=abc"));
}
