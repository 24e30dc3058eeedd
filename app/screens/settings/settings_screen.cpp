/*
 * Stacks the account, saved-timetables, contact and about cards on a scrolling page. The account
 * and timetables cards share one runner that forwards to runUnawaited, so their unawaited failures
 * reach the screen's uncaughtError. A listener on the account holder refreshes both cards on every
 * notification and is removed in the destructor.
 */
#include "settings_screen.h"

#include "settings_account_card.h"
#include "settings_info_cards.h"

#include <scrolling_page.h>

#include <account_provider.h>
#include <school_provider.h>

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int cardSpacing = 8;

} // namespace

SettingsScreen::SettingsScreen(std::shared_ptr<AccountProvider> account,
                               std::shared_ptr<SchoolProvider> school,
                               std::shared_ptr<FirebaseAuth> auth, ContactDetails contact,
                               SettingsTimetablesCard::PrintFullTimetable printFullTimetable,
                               QWidget *parent)
    : ScreenPage(parent), _account(std::move(account)), _school(std::move(school))
{
    setObjectName(QStringLiteral("settingsScreen"));
    const ScrollingPage page = ScrollingPage::build(this, QStringLiteral("Settings"),
                                                    QStringLiteral("settingsScroll"), cardSpacing);
    QWidget *content = page.scroll->widget();
    // Captures this, so the runner must not outlive the screen; the cards that hold it are the
    // screen's descendants.
    const SettingsCard::Runner run = [this](QCoro::Task<> task, const char *what) {
        runUnawaited(std::move(task), what);
    };

    _accountCard = new SettingsAccountCard(_account, std::move(auth), run, content);
    page.column->addWidget(_accountCard);
    _timetablesCard =
        new SettingsTimetablesCard(_school, run, std::move(printFullTimetable), content);
    // Passes the timetables card's request out through the screen's own signal.
    connect(_timetablesCard, &SettingsTimetablesCard::fullTimetableRequested, this,
            &SettingsScreen::fullTimetableRequested);
    page.column->addWidget(_timetablesCard);
    page.column->addWidget(new SettingsContactCard(contact, content));
    page.column->addWidget(new SettingsAboutCard(content));
    page.column->addStretch(1);

    // Registered after both cards exist, because _refresh dereferences both pointers.
    _accountListener = _account->addListener([this] { _refresh(); });
}

SettingsScreen::~SettingsScreen()
{
    // Removing the listener stops the account holder from calling _refresh on a destroyed screen.
    _account->removeListener(_accountListener);
}

void SettingsScreen::_refresh()
{
    _accountCard->refresh();
    _timetablesCard->refresh();
}
