#pragma once

#include "settings_card.h"

#include <firebase_user.h>

#include <cstdint>
#include <memory>
#include <optional>

class AccountProvider;
class FirebaseAuth;

// Who is signed in and whether the e-mail address is verified, with the resend of the
// verification e-mail and the sign-out. It shows the account holder as it was at the last
// refresh; the settings screen refreshes it whenever the holder notifies.
class SettingsAccountCard : public SettingsCard
{
    Q_OBJECT

public:
    SettingsAccountCard(std::shared_ptr<AccountProvider> account,
                        std::shared_ptr<FirebaseAuth> auth, Runner run, QWidget *parent = nullptr);

    // Builds the card's body again from the account holder.
    void refresh();

private:
    void _buildSignedIn();
    void _resend();
    void _confirmSignOut();

    std::shared_ptr<AccountProvider> _account;
    std::shared_ptr<FirebaseAuth> _auth;
    // A failure of the resend or the sign-out goes there; the card shows none.
    Runner _run;
    // The authentication user as the last refresh found it; the resend asks for this one.
    std::optional<FirebaseUser> _user;
};
