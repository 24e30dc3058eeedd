/*
 * Shows the account holder either as a signed-out line or as an avatar, name, email and
 * verification status, with resend and sign-out buttons. refresh() empties the body and rebuilds
 * it from the AccountProvider, and also stores the authentication user that the resend checks.
 * Both buttons only create coroutines and hand them to the runner the screen provided, which
 * reports any failure. The coroutines hold a QPointer to the card and shared_ptr copies of the
 * services, so they can finish even if the card is destroyed mid-wait.
 */
#include "settings_account_card.h"

#include <confirmation_dialog.h>
#include <divider.h>
#include <letter_avatar.h>
#include <material_icons.h>
#include <snack_bar.h>

#include <account_provider.h>
#include <firebase_auth.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int avatarSize = 48;
constexpr int statusIconSize = 16;
constexpr int buttonIconSize = 18;
constexpr int semiBold = 600;

QString sentText()
{
    return QStringLiteral("Verification email sent.");
}

// Free functions rather than members: after each wait the card may be gone, and only the guard
// and what they were given may be touched.
QCoro::Task<> resendVerification(QPointer<SettingsAccountCard> card,
                                 std::shared_ptr<FirebaseAuth> auth)
{
    // The message shows only if the card still exists when the send completes; if the send throws,
    // the message is skipped and the failure passes to the runner.
    co_await auth->sendEmailVerification();
    if (card)
        SnackBar::showMessage(card, sentText());
}

QCoro::Task<> signOutWhenConfirmed(QPointer<SettingsAccountCard> card,
                                   std::shared_ptr<AccountProvider> account, QString title,
                                   QString text)
{
    // The title doubles as the confirm button's label, so the button reads Sign Out; any answer
    // other than yes leaves the account signed in.
    const bool yes = co_await ConfirmationDialog::ask(card, title, text, title);
    if (yes)
        co_await account->signOut();
}

QPushButton *iconTextButton(char16_t glyph, QRgb colour, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(MaterialIcons::icon(glyph, theme::color(colour), buttonIconSize),
                                   text, parent);
    button->setCursor(Qt::PointingHandCursor);
    Style::setButtonKind(button, Style::ButtonKind::Text);
    Style::setColouredText(button, theme::color(colour));
    return button;
}

} // namespace

SettingsAccountCard::SettingsAccountCard(std::shared_ptr<AccountProvider> account,
                                         std::shared_ptr<FirebaseAuth> auth, Runner run,
                                         QWidget *parent)
    : SettingsCard(icons::accountCircle, theme::accountBlue, QStringLiteral("My Account"), parent),
      _account(std::move(account)), _auth(std::move(auth)), _run(std::move(run))
{
    setObjectName(QStringLiteral("accountCard"));
    refresh();
}

void SettingsAccountCard::refresh()
{
    // Clearing first makes each refresh replace the body instead of adding a second copy below the
    // first.
    clearBody();
    // Stored on every refresh, signed in or not, so _resend always sees the value from the latest
    // refresh.
    _user = _account->firebaseUser();
    if (!_account->isSignedIn()) {
        QLabel *line =
            label(QStringLiteral("You are not signed in. Sign in to keep your timetables in sync."),
                  Style::TextStyle::Secondary, this);
        line->setObjectName(QStringLiteral("signedOutLine"));
        body()->addWidget(line);
        return;
    }
    _buildSignedIn();
}

void SettingsAccountCard::_buildSignedIn()
{
    const UserAccount &profile = _account->account();
    const std::optional<QString> &name = profile.name;
    const std::optional<QString> &email = profile.email;
    // A missing authentication user counts as unverified, so the resend button appears, but
    // _resend then does nothing.
    const bool verified = _user && _user->emailVerified;

    // The avatar skips an empty name: with the name present but empty and the email set, the
    // avatar takes its initial from the email while the name line below stays blank.
    const QString initialSource = name && !name->isEmpty() ? *name : email.value_or(QString());
    auto *avatar = new LetterAvatar(LetterAvatar::initialOf(initialSource, QStringLiteral("?")),
                                    theme::color(theme::accountBlue), avatarSize, this);
    avatar->setObjectName(QStringLiteral("accountAvatar"));

    // A name that is present shows even when it is empty; only a missing one gives way.
    QLabel *nameLine =
        label(name ? *name : email.value_or(QString()), Style::TextStyle::Body, this);
    nameLine->setObjectName(QStringLiteral("accountName"));
    Style::setColouredText(nameLine, theme::color(theme::textPrimary), semiBold);
    QLabel *emailLine = label(email.value_or(QString()), Style::TextStyle::Secondary, this);
    emailLine->setObjectName(QStringLiteral("accountEmail"));
    Style::setColouredText(emailLine, theme::color(theme::textMuted));

    // One colour drives both the icon and the status text, so they switch together between the
    // success and attention colours.
    const QRgb statusColour = verified ? theme::successGreen : theme::attentionOrange;
    auto *statusIcon = new QLabel(this);
    statusIcon->setPixmap(
        MaterialIcons::pixmap(verified ? icons::markEmailRead : icons::markEmailUnread,
                              theme::color(statusColour), statusIconSize));
    QLabel *status =
        label(verified ? QStringLiteral("Email verified") : QStringLiteral("Email not verified"),
              Style::TextStyle::Secondary, this);
    status->setObjectName(QStringLiteral("verificationLine"));
    Style::setColouredText(status, theme::color(statusColour));
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(4);
    statusRow->addWidget(statusIcon);
    statusRow->addWidget(status, 1);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(nameLine);
    texts->addWidget(emailLine);
    texts->addLayout(statusRow);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(avatar, 0, Qt::AlignTop);
    // The text column takes the stretch, leaving the avatar at its fixed size on the left.
    row->addLayout(texts, 1);
    body()->addLayout(row);

    // The resend button exists only while unverified; the first refresh after verification drops
    // it.
    if (!verified) {
        QPushButton *resend = iconTextButton(icons::send, theme::attentionOrange,
                                             QStringLiteral("Resend Verification Email"), this);
        resend->setObjectName(QStringLiteral("resendButton"));
        connect(resend, &QPushButton::clicked, this, &SettingsAccountCard::_resend);
        body()->addWidget(resend, 0, Qt::AlignLeft);
    }

    // The divider and sign-out come after the optional resend row, so sign-out is always last.
    body()->addWidget(new Divider(this));
    QPushButton *signOut =
        iconTextButton(icons::logout, theme::errorRed, QStringLiteral("Sign Out"), this);
    signOut->setObjectName(QStringLiteral("signOutButton"));
    connect(signOut, &QPushButton::clicked, this, &SettingsAccountCard::_confirmSignOut);
    body()->addWidget(signOut, 0, Qt::AlignLeft);
}

void SettingsAccountCard::_resend()
{
    // Without a user from the last refresh there is nothing to verify, so the click does nothing.
    if (!_user)
        return;
    _run(resendVerification(QPointer<SettingsAccountCard>(this), _auth), "Resend verification");
}

void SettingsAccountCard::_confirmSignOut()
{
    // Returns as soon as the coroutine is handed over; the question and the sign-out finish later,
    // and the card changes only when refresh() runs again.
    _run(signOutWhenConfirmed(QPointer<SettingsAccountCard>(this), _account,
                              QStringLiteral("Sign Out"),
                              QStringLiteral("Are you sure you want to sign out?")),
         "Sign out");
}
