/*
 * Lists the teachers as cards, each naming the subjects the teacher can teach, and opens the
 * teacher dialog to add or edit one, or a confirmation to delete one. Changes go through the
 * shared school holder as asynchronous tasks. The cards are rebuilt from the holder's teachers and
 * subjects when the screen is constructed and on each notification, and the listener is removed in
 * the destructor.
 */
#include "teachers_screen.h"

#include "badge.h"
#include "form_dialog.h"
#include "list_card.h"
#include "list_page.h"
#include "material_icons.h"
#include "teacher_dialog.h"
#include "theme.h"

#include <school_provider.h>

#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

#include <utility>

namespace {
constexpr theme::Accent accent = theme::Accent::Teachers;
}

// One row of the list: the teacher's initial on a round avatar, the name, and the subjects the
// teacher can teach, or a warning that there are none.
class _TeacherCard : public ListCard
{
public:
    using ListCard::ListCard;

    void show(const Teacher &teacher, const QStringList &subjectNames)
    {
        setObjectName(QStringLiteral("teacherCard"));
        setName(teacher.name);
        // A teacher with no subject that still exists gets the warning text in orange instead of a
        // list.
        if (subjectNames.isEmpty())
            setDetail(QStringLiteral("No subjects assigned"), theme::color(theme::warningOrange),
                      true);
        else
            setDetail(subjectNames.join(QStringLiteral(", ")));
        const QString initial = badge::initialOf(teacher.name);
        // The badge is redrawn only when the initial changes. A refresh that leaves the initial
        // the same keeps the drawn avatar.
        if (initial != _initial) {
            _initial = initial;
            setBadge(badge::letter(initial, theme::color(theme::teachersAccent),
                                   badge::Shape::Circle, font()));
        }
    }

private:
    QString _initial;
};

TeachersScreen::TeachersScreen(std::shared_ptr<SchoolProvider> provider, QWidget *parent)
    : ScreenPage(parent), _provider(std::move(provider))
{
    setObjectName(QStringLiteral("teachersScreen"));
    _page = new ListPage(accent, {QStringLiteral("Teachers"), icons::personOutline,
                                  QStringLiteral("No teachers yet"),
                                  QStringLiteral("Tap + to add your first teacher"),
                                  icons::personAdd, QStringLiteral("Add Teacher")});
    connect(_page, &ListPage::addRequested, this, [this] { _showTeacherDialog(); });
    _cards = std::make_unique<ItemCards<Teacher, _TeacherCard>>(
        _page, this, [this](const Teacher &teacher) { _showTeacherDialog(teacher); },
        [this](const Teacher &teacher) { _confirmDelete(teacher); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_page);

    _refresh();
    // This listener also fires for subject changes, which keeps the subject names on the cards
    // current.
    _listenerId = _provider->addListener([this] { _refresh(); });
}

TeachersScreen::~TeachersScreen()
{
    _provider->removeListener(_listenerId);
}

void TeachersScreen::_refresh()
{
    // The subjects are read once per refresh and copied into the filler that every card uses.
    const QList<Subject> subjects = _provider->subjects();
    _cards->show(_provider->teachers(), [subjects](_TeacherCard *card, const Teacher &teacher) {
        // In the school's subject order; ids of deleted subjects name nothing.
        const QSet<QString> teaches(teacher.subjectIds.begin(), teacher.subjectIds.end());
        QStringList names;
        for (const Subject &subject : subjects)
            if (teaches.contains(subject.id))
                names << subject.name;
        card->show(teacher, names);
    });
}

void TeachersScreen::_showTeacherDialog(const std::optional<Teacher> &teacher)
{
    // The dialog gets the holder so that it can follow subject and week changes while it is open.
    auto *dialog = new _TeacherDialog(this, _provider, teacher);
    connect(dialog, &FormDialog::saveRequested, this, [this, dialog](const QString &name) {
        const std::optional<Teacher> &edited = dialog->teacher();
        // A dialog opened with a teacher updates that teacher by id; one opened without a teacher
        // adds a new one.
        QCoro::Task<> save = edited ? _provider->updateTeacher(edited->id, name,
                                                               dialog->subjectIds(),
                                                               dialog->capacities())
                                    : _provider->addTeacher(name, dialog->subjectIds(),
                                                            dialog->capacities());
        // The dialog is closed once the save task finishes, and the QPointer becomes null if the
        // dialog is destroyed first.
        runUnawaited(FormDialog::closeAfter(QPointer<FormDialog>(dialog), std::move(save)),
                     "Save teacher");
    });
    dialog->open();
}

void TeachersScreen::_confirmDelete(const Teacher &teacher)
{
    // The delete action captures only the holder and the teacher's id, so it does not use the
    // screen after the prompt.
    runUnawaited(actWhenConfirmed(QPointer<QWidget>(this), QStringLiteral("Delete Teacher"),
                                  QStringLiteral("Delete \"%1\"? They will be removed from all "
                                                 "class assignments.")
                                      .arg(teacher.name),
                                  QStringLiteral("Delete"),
                                  [provider = _provider, id = teacher.id] {
                                      return provider->deleteTeacher(id);
                                  }),
                 "Delete teacher");
}
