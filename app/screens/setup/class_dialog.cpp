/*
 * Runs the add and edit form of one class on a private copy of its subject assignments. It builds
 * one subject block per school subject, and each block reports edits as a subject id plus a row
 * index. The edit methods change _assignments and then call _refresh, which recomputes the weekly
 * bar and pushes the whole state back into every block. _rebuild runs at construction and on each
 * holder notification. It keeps the blocks while the ordered list of subject ids is unchanged, and
 * otherwise discards them and starts a new generation. Blocks are made in two batches, as many as
 * fit on screen and then the rest on a zero timer that ignores a stale generation.
 */
#include "class_dialog.h"

#include "class_dialog_parts.h"

#include "capacity_bar.h"
#include "material_icons.h"
#include "style.h"
#include "text_field.h"
#include "theme.h"

#include <school_provider.h>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// The title and the save button's label depend on whether an existing class was passed.
_ClassDialog::_ClassDialog(QWidget *anchor, std::shared_ptr<SchoolProvider> provider,
                           const std::optional<SchoolClass> &schoolClass)
    : FormDialog(anchor, theme::Accent::Classes,
                 {schoolClass ? QStringLiteral("Edit Class") : QStringLiteral("Add Class"),
                  QStringLiteral("Class Name (e.g. Grade 1A)"), icons::className,
                  schoolClass ? QStringLiteral("Update") : QStringLiteral("Add")}),
      _provider(std::move(provider)), _schoolClass(schoolClass)
{
    if (schoolClass) {
        nameField()->setText(schoolClass->name);
        // Slots are values, so the copy is the dialog's own.
        _assignments = schoolClass->subjectAssignments;
    }
    // The baseline goes through the same filter that hasUnsavedEdits compares with, so a subject
    // with an empty list counts the same as an absent one.
    _openedAssignments = subjectAssignments();

    _weekly = new CapacityBar(icons::schedule, true);
    _weekly->setObjectName(QStringLiteral("weeklyBox"));
    bodyLayout()->insertWidget(0, _weekly);

    auto *heading = new QLabel(QStringLiteral("Assign teachers to subjects:"));
    heading->setTextFormat(Qt::PlainText);
    Style::setTextStyle(heading, Style::TextStyle::Title);
    bodyLayout()->addWidget(heading);

    _noSubjects = new QLabel(QStringLiteral("No subjects added yet."));
    _noSubjects->setObjectName(QStringLiteral("noSubjects"));
    _noSubjects->setTextFormat(Qt::PlainText);
    Style::setTextStyle(_noSubjects, Style::TextStyle::Body);
    Style::setTextColor(_noSubjects, theme::color(theme::warningOrange), true);
    bodyLayout()->addWidget(_noSubjects);

    auto *blocks = new QWidget;
    _blocksLayout = new QVBoxLayout(blocks);
    _blocksLayout->setContentsMargins(0, 0, 0, 0);
    _blocksLayout->setSpacing(10);
    bodyLayout()->addWidget(blocks);

    // Blocks are built once before the listener is added; the destructor removes the listener
    // again.
    _rebuild();
    _listenerId = _provider->addListener([this] { _rebuild(); });
}

_ClassDialog::~_ClassDialog()
{
    _provider->removeListener(_listenerId);
}

SubjectAssignments _ClassDialog::subjectAssignments() const
{
    SubjectAssignments kept;
    // Subjects whose slot list is empty are dropped, so a save never stores an empty list.
    for (const auto &[subjectId, slots] : _assignments)
        if (!slots.isEmpty())
            kept.insert(subjectId, slots);
    return kept;
}

bool _ClassDialog::hasUnsavedEdits() const
{
    return FormDialog::hasUnsavedEdits() || subjectAssignments() != _openedAssignments;
}

std::int64_t _ClassDialog::weekSize() const
{
    const School &school = _provider->school();
    // For 8 periods a day over 5 days the week holds 40 periods.
    return school.periodsPerDay * school.numberOfDays;
}

std::int64_t _ClassDialog::totalUsed() const
{
    std::int64_t used = 0;
    // Only the current subjects are counted, so assignments kept for a subject the school no
    // longer has add nothing.
    for (const Subject &subject : _subjects)
        if (const QList<SubjectTeacherSlot> *slots = _assignments.find(subject.id))
            for (const SubjectTeacherSlot &slot : *slots)
                used += slot.periods;
    return used;
}

std::optional<std::int64_t> _ClassDialog::remainingFor(const QString &teacherId,
                                                       const QString &subjectId) const
{
    // What the other stored classes leave, less what this dialog gives the teacher already:
    // the figure warns while the periods are being given, not only in the next class.
    std::optional<std::int64_t> remaining = _provider->teacherRemainingCapacity(
        teacherId, subjectId,
        _schoolClass ? std::optional<QString>(_schoolClass->id) : std::nullopt);
    // With no figure from the holder, none is shown, and the dialog's own periods are not
    // subtracted.
    if (!remaining)
        return remaining;
    // If the other classes leave 10 and this dialog gives the teacher 4 and 3 periods in two
    // slots, the figure is 3.
    if (const QList<SubjectTeacherSlot> *slots = _assignments.find(subjectId))
        for (const SubjectTeacherSlot &slot : *slots)
            if (slot.teacherId == teacherId)
                *remaining -= slot.periods;
    return remaining;
}

void _ClassDialog::_rebuild()
{
    _subjects = _provider->subjects();
    _teachers = _provider->teachers();
    QStringList shape;
    for (const Subject &subject : std::as_const(_subjects))
        shape << subject.id;
    // Blocks are replaced only when the subject ids or their order change; otherwise the same
    // blocks are refreshed with the new subjects and teachers.
    if (shape != _blockShape) {
        _blockShape = shape;
        for (_SubjectBlock *block : std::as_const(_blocks)) {
            // Hidden and detached at once so the old blocks leave the form now; they are deleted
            // later from the event loop.
            block->hide();
            block->setParent(nullptr);
            block->deleteLater();
        }
        _blocks.clear();
        // Any batch already waiting on the timer sees the new number and does nothing.
        ++_blockGeneration;
    }
    _noSubjects->setVisible(_subjects.isEmpty());
    // The blocks that fill the dialog now; the rest right after the dialog is painted.
    _addBlocks(firstBlocks());
}

qsizetype _ClassDialog::firstBlocks()
{
    // The weekly box, the name and the heading take about this much; a block with one slot
    // about a shortest block's height.
    constexpr int aboveBlocks = 260;
    constexpr int shortestBlock = 100;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int height = screen ? screen->availableGeometry().height() : 1080;
    // A 1040-pixel-high screen gives (1040 - 260) / 100 + 1 = 8 blocks; without a screen, 1080
    // gives 9. The result is always kept between 3 and 12.
    return std::clamp<qsizetype>((height - aboveBlocks) / shortestBlock + 1, 3, 12);
}

void _ClassDialog::_addBlocks(qsizetype count)
{
    // With no blocks yet, 20 subjects and a count of 9, blocks 0 to 8 are made; the minimum stops
    // at the subject count.
    const qsizetype until = std::min(_blocks.size() + count, _subjects.size());
    for (qsizetype i = _blocks.size(); i < until; ++i) {
        const QString id = _subjects.at(i).id;
        auto *block = new _SubjectBlock(id);
        // Each block's lambdas capture its subject id by value, so the edit methods look the
        // subject up by id rather than by block position.
        connect(block, &_SubjectBlock::addRequested, this, [this, id] { _addSlot(id); });
        connect(block, &_SubjectBlock::teacherChosen, this,
                [this, id](qsizetype index, const QString &teacherId) {
                    _setTeacher(id, index, teacherId);
                });
        connect(block, &_SubjectBlock::periodsChanged, this,
                [this, id](qsizetype index, std::int64_t periods) {
                    _setPeriods(id, index, periods);
                });
        connect(block, &_SubjectBlock::removeRequested, this,
                [this, id](qsizetype index) { _removeSlot(id, index); });
        _blocksLayout->addWidget(block);
        _blocks << block;
    }
    // Runs after every batch, so the new blocks get the current state at once.
    _refresh();
    if (_blocks.size() < _subjects.size()) {
        // A zero timer runs after pending events, so the first batch is painted before the rest
        // are made; passing the subject count adds every block still missing.
        QTimer::singleShot(0, this, [this, generation = _blockGeneration] {
            if (generation == _blockGeneration)
                _addBlocks(_subjects.size());
        });
    }
}

void _ClassDialog::_refresh()
{
    const std::int64_t size = weekSize();
    const std::int64_t used = totalUsed();
    const bool over = used > size;
    _weekly->setTexts(QStringLiteral("Weekly periods: %1 / %2").arg(used).arg(size),
                      over ? QStringLiteral("%1 over limit!").arg(used - size)
                           : QStringLiteral("%1 remaining").arg(size - used));
    if (over)
        _weekly->setLook({theme::color(theme::errorContainer), theme::color(theme::overLimitBorder),
                          theme::color(theme::errorRed), theme::color(theme::errorRed)});
    else
        _weekly->setLook({theme::color(theme::primaryContainer), theme::color(theme::weekBorder),
                          theme::color(theme::navy), theme::color(theme::remainingGreen)});
    // Red when over the week, green when exactly full, and the normal bar colour otherwise.
    const QRgb bar = over ? theme::errorRed
                          : (used == size ? theme::successGreen : theme::weekBar);
    // A week of 0 shows an empty bar instead of dividing by zero; 30 of 40 gives 0.75, and 45 of
    // 40 gives 1.125, passed on as it is.
    _weekly->setProgress(size < 1 ? 0.0 : double(used) / double(size), theme::color(bar));

    for (qsizetype i = 0; i < _blocks.size(); ++i) {
        const Subject &subject = _subjects.at(i);
        const QList<SubjectTeacherSlot> *slots = _assignments.find(subject.id);
        // Over the week, canIncrease is false, which disables every row's plus button. The
        // remaining callback is called by the rows while they are shown.
        _blocks.at(i)->show({.subject = subject,
                             .teachers = _teachers,
                             .slots = slots ? *slots : QList<SubjectTeacherSlot>(),
                             .canIncrease = !over,
                             .remaining = [this, id = subject.id](const QString &teacherId) {
                                 return remainingFor(teacherId, id);
                             }});
    }
    // Tab runs down the form as drawn, however late the blocks and rows were made.
    QWidget *previous = nameField()->lineEdit();
    for (_SubjectBlock *block : std::as_const(_blocks)) {
        for (QWidget *control : block->tabOrder()) {
            setTabOrder(previous, control);
            previous = control;
        }
    }
}

void _ClassDialog::_addSlot(const QString &subjectId)
{
    // The new slot goes to the first teacher, in the holder's order, who teaches the subject.
    const auto eligible =
        std::find_if(_teachers.cbegin(), _teachers.cend(),
                     [&](const Teacher &teacher) { return teacher.subjectIds.contains(subjectId); });
    // Without such a teacher no slot is added.
    if (eligible == _teachers.cend())
        return;
    QList<SubjectTeacherSlot> slots;
    if (const QList<SubjectTeacherSlot> *existing = _assignments.find(subjectId))
        slots = *existing;
    // A new slot starts at 1 period.
    slots.append({eligible->id, 1});
    // The copied list replaces the stored one, which is also how a subject's first slot is stored.
    _assignments.insert(subjectId, slots);
    _refresh();
}

void _ClassDialog::_setTeacher(const QString &subjectId, qsizetype index,
                               const QString &teacherId)
{
    QList<SubjectTeacherSlot> *slots = _assignments.find(subjectId);
    // An index outside the subject's current list is ignored.
    if (!slots || index < 0 || index >= slots->size())
        return;
    (*slots)[index] = SubjectTeacherSlot{teacherId, slots->at(index).periods};
    _refresh();
}

void _ClassDialog::_setPeriods(const QString &subjectId, qsizetype index, std::int64_t periods)
{
    QList<SubjectTeacherSlot> *slots = _assignments.find(subjectId);
    if (!slots || index < 0 || index >= slots->size())
        return;
    (*slots)[index] = SubjectTeacherSlot{slots->at(index).teacherId, periods};
    _refresh();
}

void _ClassDialog::_removeSlot(const QString &subjectId, qsizetype index)
{
    QList<SubjectTeacherSlot> *slots = _assignments.find(subjectId);
    if (!slots || index < 0 || index >= slots->size())
        return;
    slots->removeAt(index);
    // An emptied list is removed, so that the subject has no entry at all.
    if (slots->isEmpty())
        _assignments.remove(subjectId);
    _refresh();
}
