#pragma once

#include "elided_label.h"

#include <school_class.h>
#include <subject.h>
#include <teacher.h>

#include <QList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class Chip;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class Stepper;
class _SlotRow;

// The pieces of the class dialog: one block per subject, holding one row per teacher slot.
// They show what the dialog hands them and report the user's changes; the dialog owns the
// assignments.

// What a subject's block shows.
struct _SubjectBlockInput
{
    Subject subject;
    // Every teacher of the school, in order; the block picks the eligible ones.
    QList<Teacher> teachers;
    QList<SubjectTeacherSlot> slots;
    // Whether a slot's periods may grow: not while the class is over its week.
    bool canIncrease = true;
    // What is left of a teacher's capacity for this subject, this class's periods counted.
    std::function<std::optional<std::int64_t>(const QString &teacherId)> remaining;
};

class _SubjectBlock : public QWidget
{
    Q_OBJECT

public:
    explicit _SubjectBlock(const QString &subjectId, QWidget *parent = nullptr);

    void show(const _SubjectBlockInput &input);

    QString subjectId() const { return _subjectId; }
    QList<_SlotRow *> rows() const { return _rows; }
    QPushButton *addButton() const { return _add; }
    QLabel *noEligibleLine() const { return _noEligible; }
    Chip *periodsChip() const { return _chip; }
    // The block's controls in the order they are drawn.
    QList<QWidget *> tabOrder() const;

Q_SIGNALS:
    void addRequested();
    void teacherChosen(qsizetype index, const QString &teacherId);
    void periodsChanged(qsizetype index, std::int64_t periods);
    void removeRequested(qsizetype index);

private:
    QString _subjectId;
    QRgb _dotColour = 0;
    QLabel *_dot = nullptr;
    ElidedLabel *_name = nullptr;
    Chip *_chip = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;
    QList<_SlotRow *> _rows;
    QPushButton *_add = nullptr;
    QLabel *_noEligible = nullptr;
};

class _SlotRow : public QWidget
{
    Q_OBJECT

public:
    explicit _SlotRow(QWidget *parent = nullptr);

    struct Input
    {
        SubjectTeacherSlot slot;
        QList<Teacher> eligible;
        // The working copy's teacher of the slot, if there is one.
        std::optional<Teacher> teacher;
        bool canIncrease = true;
        std::function<std::optional<std::int64_t>(const QString &teacherId)> remaining;
    };
    void show(const Input &input);

    QComboBox *teacherBox() const { return _teachers; }
    Stepper *stepper() const { return _stepper; }
    QToolButton *removeButton() const { return _remove; }
    ElidedLabel *note() const { return _note; }
    bool isOverCapacity() const { return _over; }

Q_SIGNALS:
    void teacherChosen(const QString &teacherId);
    void periodsChanged(std::int64_t periods);
    void removeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QComboBox *_teachers = nullptr;
    Stepper *_stepper = nullptr;
    QToolButton *_remove = nullptr;
    ElidedLabel *_note = nullptr;
    SubjectTeacherSlot _slot;
    bool _over = false;
};
