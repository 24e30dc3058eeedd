/*
 * Gives the account tests their shared tools. A probe class calls the holder's private steps for
 * the error text and for loading the profile of a given user. The fixture fails at once when
 * emulators are missing, builds providers that count each notification in "notifications", creates
 * users with one fixed password, waits until a profile is loaded and stored, and reaches
 * "users/{uid}" documents. Providers can be built on another stack, but users and documents always
 * come from the fixture's own.
 */
#pragma once

#include <account_provider.h>
#include <cloud_test_stack.h>
#include <firebase_service.h>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include "await_task.h"

// Reaches the holder's private steps that no public operation isolates.
class AccountProviderProbe
{
public:
    static QString friendlyError(const QString &code) { return AccountProvider::_friendlyError(code); }
    static QCoro::Task<> loadAccountForUser(AccountProvider &provider, FirebaseUser user)
    {
        return provider._loadAccountForUser(std::move(user));
    }
};

class AccountFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString missing = CloudTestStack::missingEmulators();
        // The failure message lists the missing emulators.
        ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
    }

    std::shared_ptr<AccountProvider> makeProvider(CloudTestStack &onStack,
                                                  std::chrono::milliseconds delay)
    {
        auto provider = AccountProvider::create(onStack.auth(), FirebaseService(onStack.firestore()),
                                                onStack.store(),
                                                AccountProviderSettings{.profileLoadDelay = delay});
        // Every notification of the provider adds one to the fixture's count.
        provider->addListener([this] { ++notifications; });
        return provider;
    }

    FirebaseUser createUser(const QString &email)
    {
        return awaitTask(stack.auth()->createUserWithEmailAndPassword(email, password));
    }

    // Until the load after a sign-in has stored the profile with this address.
    bool waitForProfileOf(const AccountProvider &provider, const QString &email)
    {
        return waitUntil([&] {
            const auto stored = stack.store()->getString(QStringLiteral("user_account_v1"));
            // The stored text must also hold the address, so a profile from an earlier user does
            // not satisfy the wait.
            return provider.account().email == email && stored && stored->contains(email);
        });
    }

    DocumentReference profileDoc(const QString &uid) const
    {
        return stack.firestore().collection(QStringLiteral("users")).doc(uid);
    }

    CloudTestStack stack;
    int notifications = 0;
    // Six characters or more, so registration with it succeeds.
    const QString password = QStringLiteral("correct horse 42");
};
