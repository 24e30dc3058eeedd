/*
 * Builds the teacher dialog's subject section: a capacity bar and one row per school subject, each
 * with a check box and, while it is checked, a capacity stepper. The dialog keeps its own selected
 * ids and per-subject capacities. It rebuilds the rows only when the holder's subject list
 * changes, and after every edit it redraws all rows and the bar from those values. Each stepper's
 * ceiling is its value plus what is left of the week (days times periods per day, minus the sum of
 * capacities), so no plus click takes the total past the week.
 */
#include "teacher_dialog.h"

#include "badge.h"
#include "capacity_bar.h"
#include "material_icons.h"
#include "stepper.h"
#include "style.h"
#include "text_field.h"
#include "theme.h"

#include <school_provider.h>

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr theme::Accent accent = theme::Accent::Teachers;
constexpr int dotSize = 12;
constexpr int rowIndent = 28;
constexpr int clockSize = 16;

QString infinity()
{
    // A capacity of 0, meaning no limit, is shown as this sign.
    return QStringLiteral("\u221e");
}

// A check box whose whole row takes the click, as a list tile with a check box does. Its text,
// a subject's name, is cut to the row's width, with the whole name in the tooltip: a long name
// never pushes the form out of the dialog.
class RowCheckBox : public QCheckBox
{
public:
    // The full name is kept apart from the shown text, so each new elision starts again from the
    // whole name.
    RowCheckBox(const QString &text, QWidget *parent) : QCheckBox(parent), _full(text)
    {
        // A check box takes at least its text's width by default.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        _elide();
    }

    QString fullText() const { return _full; }

    QSize sizeHint() const override
    {
        // The base hint measures the shown, possibly cut text; adding the difference asks for the
        // full name. For example, a full name of 120 px shown as 60 px adds 60 px.
        return QCheckBox::sizeHint() + QSize(_width(_full) - _width(_shown), 0);
    }
    QSize minimumSizeHint() const override
    {
        // The box may shrink until only the ellipsis remains, or to the full name if that is
        // narrower than the ellipsis.
        const int least = std::min(_width(QStringLiteral("\u2026")), _width(_full));
        return QCheckBox::sizeHint() + QSize(least - _width(_shown), 0);
    }

protected:
    // A click anywhere in the widget's rectangle toggles the box, not just a click on the box
    // itself.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
    void resizeEvent(QResizeEvent *event) override
    {
        QCheckBox::resizeEvent(event);
        _elide();
    }
    void changeEvent(QEvent *event) override
    {
        QCheckBox::changeEvent(event);
        // A new font or style changes the text widths, so both the size hint and the cut text must
        // be worked out again.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            updateGeometry();
            _elide();
        }
    }

private:
    int _width(const QString &text) const { return fontMetrics().horizontalAdvance(text); }

    void _elide()
    {
        // What the box, the dot and the padding take of the width.
        const int chrome = QCheckBox::sizeHint().width() - _width(_shown);
        _shown = fontMetrics().elidedText(_full, Qt::ElideRight, width() - chrome);
        setText(Style::buttonText(_shown));
        // The tooltip appears only when the name was cut.
        setToolTip(_shown == _full ? QString() : _full);
    }

    QString _full;
    QString _shown;
};

} // namespace

// The stepper of one subject's capacity: 0 reads as unlimited; plus stops at the maximum.
class _CapacityStepper : public Stepper
{
public:
    explicit _CapacityStepper(QWidget *parent = nullptr)
        : Stepper(theme::color(theme::teachersAccent), parent)
    {
        setObjectName(QStringLiteral("capacityStepper"));
    }

    void show(std::int64_t value, std::int64_t maximum)
    {
        _value = value;
        // The last two flags allow a minus click while the value is above 0 and a plus click while
        // it is below the maximum.
        setState(value == 0 ? infinity() : QString::number(value),
                 theme::color(value == 0 ? theme::successGreen : theme::teachersAccent), value > 0,
                 value < maximum);
    }

    std::int64_t value() const { return _value; }

private:
    // This holds the last value shown, which the row's click handlers step from.
    std::int64_t _value = 0;
};

// One subject of the form: its check box with the subject's colour and name, and, while it is
// checked, the indented capacity row under it.
class _TeacherSubjectRow : public QWidget
{
public:
    // The capacity row's visibility is set by the dialog's refresh, which shows it only while the
    // box is checked.
    _TeacherSubjectRow(const Subject &subject, QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("subjectRow"));
        check = new RowCheckBox(subject.name, this);
        check->setObjectName(QStringLiteral("subjectCheck"));
        check->setIcon(QIcon(badge::dot(QColor::fromRgba(subject.color()), dotSize)));
        check->setIconSize(QSize(dotSize, dotSize));
        check->setCursor(Qt::PointingHandCursor);

        capacityRow = new QWidget(this);
        capacityRow->setObjectName(QStringLiteral("capacityRow"));
        auto *clock = new QLabel(capacityRow);
        clock->setPixmap(
            MaterialIcons::pixmap(icons::schedule, theme::color(theme::textSecondary), clockSize));
        auto *label = new QLabel(QStringLiteral("Max periods/week:"), capacityRow);
        label->setTextFormat(Qt::PlainText);
        Style::setTextStyle(label, Style::TextStyle::Secondary);
        stepper = new _CapacityStepper(capacityRow);
        auto *row = new QHBoxLayout(capacityRow);
        row->setContentsMargins(rowIndent, 0, 0, 4);
        row->setSpacing(8);
        row->addWidget(clock);
        row->addWidget(label, 1);
        row->addWidget(stepper);

        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(check);
        column->addWidget(capacityRow);
    }

    QCheckBox *check = nullptr;
    QWidget *capacityRow = nullptr;
    _CapacityStepper *stepper = nullptr;
};

_TeacherDialog::_TeacherDialog(QWidget *anchor, std::shared_ptr<SchoolProvider> provider,
                               const std::optional<Teacher> &teacher)
    : FormDialog(anchor, accent,
                 {teacher ? QStringLiteral("Edit Teacher") : QStringLiteral("Add Teacher"),
                  QStringLiteral("Teacher Name"), icons::person,
                  teacher ? QStringLiteral("Update") : QStringLiteral("Add")}),
      _provider(std::move(provider)), _teacher(teacher)
{
    // When editing, the form starts from the teacher's subjects and capacities. The opened copies
    // are taken after this step, so a new teacher's starting point is empty.
    if (teacher) {
        nameField()->setText(teacher->name);
        _selected = teacher->subjectIds;
        _capacities = teacher->subjectCapacities;
    }
    _openedSelected = _selected;
    _openedCapacities = _capacities;

    auto *heading = new QLabel(QStringLiteral("Subjects they can teach:"));
    heading->setTextFormat(Qt::PlainText);
    Style::setTextStyle(heading, Style::TextStyle::Title);
    bodyLayout()->addWidget(heading);

    _bar = new CapacityBar(icons::calendar, false);
    _bar->setObjectName(QStringLiteral("capacityBar"));
    bodyLayout()->addWidget(_bar);

    auto *hint = new QLabel(QStringLiteral("Set weekly period capacity (0 = unlimited)"));
    hint->setTextFormat(Qt::PlainText);
    Style::setTextStyle(hint, Style::TextStyle::Caption);
    bodyLayout()->addWidget(hint);

    _noSubjects = new QLabel(QStringLiteral("No subjects added yet. Add subjects first."));
    _noSubjects->setObjectName(QStringLiteral("noSubjects"));
    _noSubjects->setTextFormat(Qt::PlainText);
    _noSubjects->setWordWrap(true);
    Style::setTextStyle(_noSubjects, Style::TextStyle::Body);
    Style::setTextColor(_noSubjects, theme::color(theme::warningOrange), true);
    bodyLayout()->addWidget(_noSubjects);

    auto *rows = new QWidget;
    _rowsLayout = new QVBoxLayout(rows);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    _rowsLayout->setSpacing(4);
    bodyLayout()->addWidget(rows);

    // After the first build, the dialog rebuilds on every notification. Subject changes and
    // changes to days or periods, which alter the week, therefore show up while the dialog is
    // open.
    _rebuild();
    _listenerId = _provider->addListener([this] { _rebuild(); });
}

_TeacherDialog::~_TeacherDialog()
{
    _provider->removeListener(_listenerId);
}

bool _TeacherDialog::hasUnsavedEdits() const
{
    return FormDialog::hasUnsavedEdits() || _selected != _openedSelected ||
           _capacities != _openedCapacities;
}

std::int64_t _TeacherDialog::week() const
{
    const School &school = _provider->school();
    // For example, 5 days of 8 periods make a week of 40.
    return school.numberOfDays * school.periodsPerDay;
}

std::int64_t _TeacherDialog::used() const
{
    std::int64_t total = 0;
    // Every stored capacity counts toward the total. Unchecking a subject removes its entry, so
    // the subject's share of the week is freed.
    for (const auto &[subjectId, capacity] : _capacities)
        total += capacity;
    return total;
}

void _TeacherDialog::_rebuild()
{
    const QList<Subject> subjects = _provider->subjects();
    // The shape is each subject's id, name and colour in order. Adding, removing, reordering,
    // renaming or recolouring a subject rebuilds the rows; a change in the week alone only
    // refreshes them.
    QStringList shape;
    for (const Subject &subject : subjects)
        shape << subject.id << subject.name << QString::number(subject.color());
    if (shape != _rowSubjects) {
        _rowSubjects = shape;
        for (_TeacherSubjectRow *row : std::as_const(_rows)) {
            // Old rows are hidden and detached at once so they leave the layout now; their
            // deletion waits for the event loop.
            row->hide();
            row->setParent(nullptr);
            row->deleteLater();
        }
        _rows.clear();
        for (const Subject &subject : subjects) {
            auto *row = new _TeacherSubjectRow(subject);
            // The property lets the refresh find each row's subject without a separate map.
            row->setProperty("subjectId", subject.id);
            const QString id = subject.id;
            connect(row->check, &QCheckBox::toggled, this,
                    [this, id](bool checked) { _check(id, checked); });
            // The stepper's value is read at click time, so each click steps from the value last
            // shown.
            connect(row->stepper, &Stepper::decreaseRequested, this, [this, id, row] {
                _setCapacity(id, row->stepper->value() - 1);
            });
            connect(row->stepper, &Stepper::increaseRequested, this, [this, id, row] {
                _setCapacity(id, row->stepper->value() + 1);
            });
            _rowsLayout->addWidget(row);
            _rows << row;
        }
    }
    _noSubjects->setVisible(subjects.isEmpty());
    _refresh();
}

void _TeacherDialog::_refresh()
{
    const std::int64_t w = week();
    const std::int64_t u = used();
    const std::int64_t r = w - u;
    // For example, with a week of 40 and capacities adding up to 40, r is 0: the bar reads "Full"
    // in error colours and every plus is disabled.
    const bool full = r == 0;
    _bar->setTexts(QStringLiteral("Weekly capacity: %1 / %2 periods").arg(u).arg(w),
                   full ? QStringLiteral("Full") : QStringLiteral("%1 left").arg(r));
    if (full)
        _bar->setLook({theme::color(theme::errorContainer), QColor(), theme::color(theme::errorRed),
                       theme::color(theme::errorRed)});
    else
        _bar->setLook({theme::color(theme::capacityContainer), QColor(),
                       theme::color(theme::teachersAccent), theme::color(theme::textSecondary)});

    for (_TeacherSubjectRow *row : std::as_const(_rows)) {
        const QString id = row->property("subjectId").toString();
        const bool checked = _selected.contains(id);
        {
            // The blocker stops setChecked from firing toggled, which would call _check again
            // during the refresh.
            const QSignalBlocker blocker(row->check);
            row->check->setChecked(checked);
        }
        row->capacityRow->setVisible(checked);
        const std::int64_t *stored = _capacities.find(id);
        const std::int64_t value = stored ? *stored : 0;
        // For example, a value of 3 with 2 periods left allows up to 5. With nothing left, each
        // stepper can only go down.
        row->stepper->show(value, value + r);
    }
}

void _TeacherDialog::_check(const QString &subjectId, bool checked)
{
    if (checked) {
        // A repeated check adds no duplicate, and the ids keep the order in which they were
        // checked.
        if (!_selected.contains(subjectId))
            _selected.append(subjectId);
    } else {
        _selected.removeAll(subjectId);
        // Unchecking also drops the subject's capacity, so a later check starts at unlimited.
        _capacities.remove(subjectId);
    }
    _refresh();
}

void _TeacherDialog::_setCapacity(const QString &subjectId, std::int64_t value)
{
    // Insert replaces an existing capacity. Stepping down to 0 keeps an entry whose value reads as
    // unlimited.
    _capacities.insert(subjectId, value);
    _refresh();
}
