/*
 * Lists the school holder's saved timetable slots as a counter and one tile per slot, and turns
 * each tile's signals into create, switch, view, print and delete actions. Each action that waits
 * runs as a coroutine handed to the Runner with a label. It reaches the card only through a
 * QPointer and the holder through a shared_ptr, so a wait may outlive the card. The holder's
 * listener is added in the constructor and removed in the destructor, and it calls refresh, which
 * rebuilds every tile. Switching, creating and deleting never rebuild the list themselves; the
 * redraw comes only from that listener.
 */
#include "settings_timetables_card.h"

#include "settings_slot_tile.h"

#include <confirmation_dialog.h>
#include <focus_return.h>
#include <form_dialog.h>
#include <material_icons.h>
#include <print_report.h>
#include <snack_bar.h>
#include <text_field.h>

#include <school_provider.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int buttonIconSize = 18;

// Texts that the coroutines below show; kept out of their bodies, where GCC 12 rejects
// QStringLiteral.
QString quoted(const QString &name)
{
    // Wraps the name in straight double quotes: Term 1 becomes "Term 1".
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString createdText(const QString &name)
{
    return QStringLiteral("Timetable ") + quoted(name) +
           QStringLiteral(" created. You are now editing it.");
}

QString switchedText(const QString &name)
{
    return QStringLiteral("Switched to ") + quoted(name);
}

// Free functions rather than members: after each wait the card may be gone, and only the guard
// and what they were given may be touched.
QCoro::Task<> createAndReport(QPointer<SettingsTimetablesCard> card,
                              std::shared_ptr<SchoolProvider> school, QString name)
{
    // An engaged result is the holder's refusal text and is shown as an error; an empty one means
    // the slot was made.
    const std::optional<QString> refused = co_await school->createSlot(name);
    // The snack bar is anchored to the card, so nothing is shown once the card is gone.
    if (!card)
        co_return;
    if (refused)
        SnackBar::showMessage(card, *refused, SnackBar::Kind::Error);
    else
        SnackBar::showMessage(card, createdText(name), SnackBar::Kind::Success);
}

QCoro::Task<> askNameAndCreate(QPointer<SettingsTimetablesCard> card,
                               std::shared_ptr<SchoolProvider> school)
{
    auto *dialog = new FormDialog(card, theme::Accent::Teal,
                                  {.title = QStringLiteral("New Timetable"),
                                   .nameLabel = QStringLiteral("Timetable name"),
                                   .saveLabel = QStringLiteral("Create")});
    // Index 0 puts the prompt above everything the form dialog already placed in its body.
    auto *prompt = new QLabel(QStringLiteral("Enter a name for this timetable set:"));
    prompt->setObjectName(QStringLiteral("dialogText"));
    Style::setTextStyle(prompt, Style::TextStyle::Secondary);
    dialog->bodyLayout()->insertWidget(0, prompt);
    dialog->nameField()->setHint(QStringLiteral("e.g. Grade 1-5, 2025 Term 1"));
    // The name is read while the dialog is still open; it is gone once the wait returns.
    auto chosen = std::make_shared<QString>();
    // The dialog is the connection's context, so the lambda goes with it; the shared string lets
    // the name outlive the dialog for the coroutine.
    QObject::connect(dialog, &FormDialog::saveRequested, dialog,
                     [dialog, chosen](const QString &name) {
                         *chosen = name;
                         dialog->accept();
                     });
    const int result = co_await dialog->exec();
    // Cancel, an empty name or a destroyed card ends the task without asking the holder for
    // anything.
    if (result != ModalDialog::Accepted || chosen->isEmpty() || !card)
        co_return;
    // Awaited inline, so the one "Create timetable" task covers both the dialog and the creation.
    co_await createAndReport(card, std::move(school), *chosen);
}

QCoro::Task<> switchAndReport(QPointer<SettingsTimetablesCard> card,
                              std::shared_ptr<SchoolProvider> school, QString id, QString name)
{
    // The id and name are copies, because the tile that supplied them may be rebuilt during the
    // wait.
    co_await school->switchSlot(id);
    if (card)
        SnackBar::showMessage(card, switchedText(name), theme::color(theme::savedTimetablesTeal));
}

QCoro::Task<> deleteWhenConfirmed(QPointer<SettingsTimetablesCard> card,
                                  std::shared_ptr<SchoolProvider> school, QString id,
                                  QString question)
{
    auto *dialog = new ConfirmationDialog(QStringLiteral("Delete Timetable"), question,
                                          QStringLiteral("Delete"), card);
    Style::setButtonKind(dialog->confirmButton(), Style::ButtonKind::Filled);
    const int result = co_await dialog->exec();
    // Only the holder is used after the wait, and the shared pointer keeps it alive, so there is
    // no card check here.
    if (result == ModalDialog::Accepted)
        co_await school->deleteSlot(id);
}

} // namespace

SettingsTimetablesCard::SettingsTimetablesCard(std::shared_ptr<SchoolProvider> school, Runner run,
                                               PrintFullTimetable print, QWidget *parent)
    : SettingsCard(icons::collectionsBookmark, theme::savedTimetablesTeal,
                   QStringLiteral("My Timetables"), parent),
      _school(std::move(school)), _run(std::move(run)), _printFull(std::move(print))
{
    setObjectName(QStringLiteral("timetablesCard"));
    Style::setAccent(this, theme::Accent::Teal);
    _newButton = new QPushButton(
        MaterialIcons::icon(icons::add, theme::color(theme::savedTimetablesTeal), buttonIconSize),
        QStringLiteral("New"), this);
    _newButton->setObjectName(QStringLiteral("newTimetableButton"));
    _newButton->setCursor(Qt::PointingHandCursor);
    Style::setButtonKind(_newButton, Style::ButtonKind::Text);
    connect(_newButton, &QPushButton::clicked, this, &SettingsTimetablesCard::_showCreateDialog);
    titleRow()->addWidget(_newButton);

    // The first build runs before the listener exists, so the card has tiles from the start.
    refresh();
    // The lambda captures this; the destructor removes the listener so that it cannot call into a
    // destroyed card.
    _listenerId = _school->addListener([this] { refresh(); });
}

SettingsTimetablesCard::~SettingsTimetablesCard()
{
    _school->removeListener(_listenerId);
}

void SettingsTimetablesCard::refresh()
{
    // A switch, a deletion or a new slot makes the tiles anew; the focus goes on to the
    // tile (or button of a tile) that takes the place of the one it was on.
    const FocusReturn focus = FocusReturn::capture(this);
    _build();
    focus.restore();
}

void SettingsTimetablesCard::_build()
{
    // Every earlier counter and tile is dropped, so a rebuild never adds to the old ones.
    clearBody();
    const QList<TimetableSlot> slots = _school->slots();
    _newButton->setEnabled(_school->canCreateSlot());

    // With three slots and a maxSlots of 5 this reads "3/5 timetables".
    QLabel *counter =
        label(QStringLiteral("%1/%2 timetables").arg(slots.size()).arg(SchoolProvider::maxSlots()),
              Style::TextStyle::Secondary, this);
    counter->setObjectName(QStringLiteral("slotCounter"));
    body()->addWidget(counter);

    // An empty list shows only the hint and returns before the active id is looked up.
    if (slots.isEmpty()) {
        QLabel *none = label(QStringLiteral("No timetables yet. Set up your school and start "
                                            "editing to create one automatically."),
                             Style::TextStyle::Secondary, this);
        none->setObjectName(QStringLiteral("noTimetablesText"));
        body()->addWidget(none);
        return;
    }
    // Without an active id, no tile is marked active.
    const std::optional<QString> activeId = _school->activeSlotId();
    for (const TimetableSlot &slot : slots) {
        const bool active = activeId && *activeId == slot.id;
        auto *tile = new SettingsSlotTile(slot, active, _school->isKeptOffCloud(slot.id), this);
        // Each lambda holds its own copy of the slot, as it was when the tile was built.
        connect(tile, &SettingsSlotTile::activated, this,
                [this, slot, active] { _switchOrView(slot, active); });
        connect(tile, &SettingsSlotTile::viewRequested, this,
                [this, slot] { Q_EMIT fullTimetableRequested(slot); });
        connect(tile, &SettingsSlotTile::printRequested, this, [this, slot] { _print(slot); });
        connect(tile, &SettingsSlotTile::deleteRequested, this,
                [this, slot] { _confirmDelete(slot); });
        body()->addWidget(tile);
    }
}

void SettingsTimetablesCard::_showCreateDialog()
{
    // Repeats the button's enabled check, so a call while the holder refuses new slots does
    // nothing.
    if (!_school->canCreateSlot())
        return;
    _run(askNameAndCreate(QPointer<SettingsTimetablesCard>(this), _school), "Create timetable");
}

// An inactive slot is switched to. The active slot opens its full table if it has timetables, and
// otherwise only a message is shown.
void SettingsTimetablesCard::_switchOrView(const TimetableSlot &slot, bool active)
{
    if (!active) {
        _run(switchAndReport(QPointer<SettingsTimetablesCard>(this), _school, slot.id, slot.name),
             "Switch timetable");
        return;
    }
    if (!slot.timetables.isEmpty()) {
        Q_EMIT fullTimetableRequested(slot);
        return;
    }
    SnackBar::showMessage(
        this, QStringLiteral("This is already the active timetable. Go back to edit it."));
}

void SettingsTimetablesCard::_print(const TimetableSlot &slot)
{
    // Prints from the slot's own stored school, subjects and teachers, not from the holder's
    // current data.
    _run(printAndReport(this, _printFull(classTimetablePairs(slot), slot.school, slot.subjects,
                                         slot.teachers)),
         "Print timetable");
}

void SettingsTimetablesCard::_confirmDelete(const TimetableSlot &slot)
{
    // For a slot named Term 1 the question is Delete "Term 1"?, then a line break and the warning.
    const QString question =
        QStringLiteral("Delete ") + quoted(slot.name) + QStringLiteral("?\nThis cannot be undone.");
    _run(deleteWhenConfirmed(QPointer<SettingsTimetablesCard>(this), _school, slot.id, question),
         "Delete timetable");
}
