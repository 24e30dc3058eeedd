/*
 * Lists the school's classes as reusable cards through ItemCards, filling them from the provider
 * once on construction and again on every provider notification. Each card compares how many
 * subjects have at least one teacher slot in the class with the school's subject count. Pressing a
 * card opens _ClassDialog on that class, the page's add button opens it empty, and a save sends
 * the dialog's name and assignments to updateClass or addClass, closing the dialog once that task
 * ends. Delete asks for confirmation first. The listener added in the constructor is removed in
 * the destructor, so no notification reaches a destroyed screen.
 */
#include "classes_screen.h"

#include "badge.h"
#include "class_dialog.h"
#include "list_card.h"
#include "list_page.h"
#include "material_icons.h"
#include "theme.h"

#include <school_provider.h>

#include <QPointer>
#include <QVBoxLayout>

#include <utility>

namespace {
constexpr theme::Accent accent = theme::Accent::Classes;
}

// One row of the list: the class's badge, its name and how many of the school's subjects have
// a teacher in it, green once every one has.
class _ClassCard : public ListCard
{
public:
    using ListCard::ListCard;

    void show(const SchoolClass &schoolClass, qsizetype assigned, qsizetype subjectCount)
    {
        setObjectName(QStringLiteral("classCard"));
        // Cards are reused across refreshes, so the badge is set only on a card's first fill;
        // later fills change only the name and the detail line.
        if (!_badged) {
            _badged = true;
            setBadge(badge::icon(icons::className, theme::withOpacity(theme::classesAccent, 0.12),
                                 theme::color(theme::classesAccent), badge::Shape::RoundedSquare));
        }
        setName(schoolClass.name);
        // At least one subject is needed for green: a school with no subjects shows "0 / 0" in
        // orange. With 3 subjects, 3 assigned is green and 2 is orange.
        const bool complete = subjectCount >= 1 && assigned == subjectCount;
        setDetail(QStringLiteral("%1 / %2 subjects assigned").arg(assigned).arg(subjectCount),
                  theme::color(complete ? theme::completeGreen : theme::incompleteOrange));
    }

private:
    bool _badged = false;
};

ClassesScreen::ClassesScreen(std::shared_ptr<SchoolProvider> provider, QWidget *parent)
    : ScreenPage(parent), _provider(std::move(provider))
{
    setObjectName(QStringLiteral("classesScreen"));
    _page = new ListPage(accent, {QStringLiteral("Classes"), icons::className,
                                  QStringLiteral("No classes yet"),
                                  QStringLiteral("Tap + to add your first class"), icons::add,
                                  QStringLiteral("Add Class")});
    connect(_page, &ListPage::addRequested, this, [this] { _showClassDialog(); });
    _cards = std::make_unique<ItemCards<SchoolClass, _ClassCard>>(
        _page, this, [this](const SchoolClass &schoolClass) { _showClassDialog(schoolClass); },
        [this](const SchoolClass &schoolClass) { _confirmDelete(schoolClass); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_page);

    _refresh();
    _listenerId = _provider->addListener([this] { _refresh(); });
}

ClassesScreen::~ClassesScreen()
{
    _provider->removeListener(_listenerId);
}

void ClassesScreen::_refresh()
{
    // Read once per refresh and captured by value, because ItemCards may run this fill on a later
    // turn of the event loop, after _refresh has returned.
    const qsizetype subjectCount = _provider->subjects().size();
    _cards->show(_provider->classes(),
                 [subjectCount](_ClassCard *card, const SchoolClass &schoolClass) {
                     // A subject counts once it has a slot, whatever the slot's periods.
                     qsizetype assigned = 0;
                     // Counts the map's entries with a non-empty slot list, so a subject with two
                     // teacher slots still adds only 1.
                     for (const auto &[subjectId, slots] : schoolClass.subjectAssignments)
                         assigned += slots.isEmpty() ? 0 : 1;
                     card->show(schoolClass, assigned, subjectCount);
                 });
}

void ClassesScreen::_showClassDialog(const std::optional<SchoolClass> &schoolClass)
{
    auto *dialog = new _ClassDialog(this, _provider, schoolClass);
    connect(dialog, &FormDialog::saveRequested, this, [this, dialog](const QString &name) {
        // Set only when the dialog was opened on an existing class; that alone decides between
        // update and add.
        const std::optional<SchoolClass> &edited = dialog->schoolClass();
        QCoro::Task<> save =
            edited ? _provider->updateClass(edited->id, name, dialog->subjectAssignments())
                   : _provider->addClass(name, dialog->subjectAssignments());
        // The QPointer becomes null if the dialog is destroyed while the save is still running, so
        // closeAfter can tell whether a dialog is left to close.
        runUnawaited(FormDialog::closeAfter(QPointer<FormDialog>(dialog), std::move(save)),
                     "Save class");
    });
    dialog->open();
}

void ClassesScreen::_confirmDelete(const SchoolClass &schoolClass)
{
    runUnawaited(actWhenConfirmed(QPointer<QWidget>(this), QStringLiteral("Delete Class"),
                                  QStringLiteral("Delete \"%1\"? Its timetable will also be "
                                                 "removed.")
                                      .arg(schoolClass.name),
                                  QStringLiteral("Delete"),
                                  [provider = _provider, id = schoolClass.id] {
                                      // Captures the provider and the class id by value rather
                                      // than the screen, so the delete does not read the screen
                                      // once confirmation has been given.
                                      return provider->deleteClass(id);
                                  }),
                 "Delete class");
}
