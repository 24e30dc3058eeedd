#pragma once

#include "form_dialog.h"

#include <ordered_map.h>
#include <teacher.h>

#include <QList>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class CapacityBar;
class QLabel;
class QVBoxLayout;
class SchoolProvider;
class _CapacityStepper;
class _TeacherSubjectRow;

// The add and edit form of one teacher: the name, the subjects the teacher can teach and, per
// subject, the most periods a week the teacher takes of it (0 for no limit). Together the
// capacities may not exceed the school's week, which the capacity bar shows and the steppers
// enforce. The form's values are the dialog's own until a save hands them to the holder; the
// dialog follows the holder's notifications for the subjects and the week while it is open.
class _TeacherDialog : public FormDialog
{
    Q_OBJECT

public:
    _TeacherDialog(QWidget *anchor, std::shared_ptr<SchoolProvider> provider,
                   const std::optional<Teacher> &teacher);
    ~_TeacherDialog() override;

    const std::optional<Teacher> &teacher() const { return _teacher; }
    QStringList subjectIds() const { return _selected; }
    OrderedMap<std::int64_t> capacities() const { return _capacities; }
    bool hasUnsavedEdits() const override;

    CapacityBar *capacityBar() const { return _bar; }
    // The week, the capacities' total and what is left of the week: W, U and R.
    std::int64_t week() const;
    std::int64_t used() const;
    std::int64_t remaining() const { return week() - used(); }

private:
    // Builds the subject rows anew when the subjects changed, then shows the form's values.
    void _rebuild();
    void _refresh();
    void _check(const QString &subjectId, bool checked);
    void _setCapacity(const QString &subjectId, std::int64_t value);

    std::shared_ptr<SchoolProvider> _provider;
    std::uint64_t _listenerId = 0;
    std::optional<Teacher> _teacher;
    QStringList _selected;
    OrderedMap<std::int64_t> _capacities;
    QStringList _openedSelected;
    OrderedMap<std::int64_t> _openedCapacities;

    CapacityBar *_bar = nullptr;
    QLabel *_noSubjects = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;
    QList<_TeacherSubjectRow *> _rows;
    QStringList _rowSubjects; // the ids and names the rows were built for
};
