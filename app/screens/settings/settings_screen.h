#pragma once

#include "contact_details.h"
#include "screen_page.h"
#include "settings_timetables_card.h"

#include <cstdint>
#include <memory>

class AccountProvider;
class FirebaseAuth;
class SchoolProvider;
class SettingsAccountCard;

// The signed-in account, how to reach the maker and which version runs, one card under the
// other. What the account card shows follows the account holder at every notification; the
// screen stays open through a sign-out, which the gate below it answers with the sign-in screen.
class SettingsScreen : public ScreenPage
{
    Q_OBJECT

public:
    SettingsScreen(std::shared_ptr<AccountProvider> account, std::shared_ptr<SchoolProvider> school,
                   std::shared_ptr<FirebaseAuth> auth, ContactDetails contact,
                   SettingsTimetablesCard::PrintFullTimetable printFullTimetable,
                   QWidget *parent = nullptr);
    ~SettingsScreen() override;

    SettingsScreen(const SettingsScreen &) = delete;
    SettingsScreen &operator=(const SettingsScreen &) = delete;

Q_SIGNALS:
    // A saved timetable's full table is to be opened over the settings.
    void fullTimetableRequested(const TimetableSlot &slot);

private:
    void _refresh();

    std::shared_ptr<AccountProvider> _account;
    std::shared_ptr<SchoolProvider> _school;
    std::uint64_t _accountListener = 0;
    SettingsAccountCard *_accountCard = nullptr;
    SettingsTimetablesCard *_timetablesCard = nullptr;
};
