#pragma once

#include "form_dialog.h"

#include <school_class.h>
#include <subject.h>
#include <teacher.h>

#include <QList>

#include <cstdint>
#include <memory>
#include <optional>

class CapacityBar;
class QLabel;
class QVBoxLayout;
class SchoolProvider;
class _SubjectBlock;

// The add and edit form of one class: its name and, for every subject of the school, which
// teachers teach it in this class and for how many periods a week. While it is edited the
// dialog shows the class's weekly total against the school's week and, for every teacher,
// what the other classes and this one, as edited, leave of that teacher's capacity for the
// subject. The assignments are
// the dialog's own copy until a save hands them to the holder; the dialog follows the
// holder's notifications for subjects, teachers, the week and the capacities while open.
class _ClassDialog : public FormDialog
{
    Q_OBJECT

public:
    _ClassDialog(QWidget *anchor, std::shared_ptr<SchoolProvider> provider,
                 const std::optional<SchoolClass> &schoolClass);
    ~_ClassDialog() override;

    const std::optional<SchoolClass> &schoolClass() const { return _schoolClass; }
    // What a save stores: the edited assignments less every subject without a slot.
    SubjectAssignments subjectAssignments() const;
    bool hasUnsavedEdits() const override;

    CapacityBar *weeklyBox() const { return _weekly; }
    std::int64_t weekSize() const;
    // The periods of the slots of the school's subjects.
    std::int64_t totalUsed() const;
    bool isOverWeek() const { return totalUsed() > weekSize(); }

    // The remaining-capacity figure of a teacher for a subject, as the dialog shows it: what
    // the other classes leave, less the periods this dialog gives the teacher in the subject.
    std::optional<std::int64_t> remainingFor(const QString &teacherId,
                                             const QString &subjectId) const;

private:
    void _rebuild();
    // Makes up to count more subject blocks and shows the form in all of them.
    void _addBlocks(qsizetype count);
    void _refresh();
    void _addSlot(const QString &subjectId);
    void _setTeacher(const QString &subjectId, qsizetype index, const QString &teacherId);
    void _setPeriods(const QString &subjectId, qsizetype index, std::int64_t periods);
    void _removeSlot(const QString &subjectId, qsizetype index);

    std::shared_ptr<SchoolProvider> _provider;
    std::uint64_t _listenerId = 0;
    std::optional<SchoolClass> _schoolClass;
    SubjectAssignments _assignments;
    SubjectAssignments _openedAssignments;

    QList<Subject> _subjects;
    QList<Teacher> _teachers;
    CapacityBar *_weekly = nullptr;
    QLabel *_noSubjects = nullptr;
    QVBoxLayout *_blocksLayout = nullptr;
    QList<_SubjectBlock *> _blocks;
    QStringList _blockShape;
    // Tells a batch of blocks still waiting that the blocks were made anew meanwhile.
    int _blockGeneration = 0;
    // Blocks made at once: as many as the dialog shows in the tallest window on the screen.
    static qsizetype firstBlocks();
};
