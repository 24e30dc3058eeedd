/*
 * Builds the per-subject part of the class dialog. A _SubjectBlock shows a subject's coloured dot,
 * its name and its total periods, plus one _SlotRow per teacher slot, adding or removing rows to
 * match each new input. Rows only report what the user asks for: a chosen teacher, a periods value
 * one up or down, or a removal. The block forwards each request with the row's index, and the new
 * state comes back through another show call. Each row lists the eligible teachers with what their
 * capacity leaves, marks overspent teachers in the error colour, and paints a highlighted frame
 * when its own teacher is over capacity.
 */
#include "class_dialog_parts.h"

#include "badge.h"
#include "chip.h"
#include "material_icons.h"
#include "stepper.h"
#include "style.h"
#include "theme.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int dotSize = 12;
// Upper bound for one slot's periods; the plus button is disabled once a slot reaches it.
constexpr int mostPeriods = 30;
// Corner radius of the over-capacity frame drawn in paintEvent.
constexpr int rowRadius = 10;

QString skipText()
{
    return QStringLiteral("Skip");
}

// A drop-down item: the name alone, or with what the other classes leave of the capacity.
QString itemText(const QString &name, const std::optional<std::int64_t> &remaining)
{
    if (!remaining)
        return name;
    // Non-negative counts get an explicit plus: 3 gives "Maths  (+3 left)" and -2 gives "Maths
    // (-2 left)".
    const QString count = *remaining >= 0 ? QStringLiteral("+%1").arg(*remaining)
                                          : QString::number(*remaining);
    return QStringLiteral("%1  (%2 left)").arg(name, count);
}

} // namespace

_SubjectBlock::_SubjectBlock(const QString &subjectId, QWidget *parent)
    : QWidget(parent), _subjectId(subjectId)
{
    setObjectName(QStringLiteral("subjectBlock"));
    _dot = new QLabel(this);
    _dot->setFixedSize(dotSize, dotSize);
    _name = new QLabel(this);
    _name->setObjectName(QStringLiteral("subjectName"));
    _name->setTextFormat(Qt::PlainText);
    Style::setTextStyle(_name, Style::TextStyle::Title);
    _chip = new Chip(this);
    _chip->setObjectName(QStringLiteral("periodsChip"));
    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(8);
    heading->addWidget(_dot);
    heading->addWidget(_name, 1);
    heading->addWidget(_chip);

    _rowsLayout = new QVBoxLayout;
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    _rowsLayout->setSpacing(6);

    _add = new QPushButton(this);
    _add->setObjectName(QStringLiteral("assignButton"));
    _add->setIcon(MaterialIcons::icon(icons::personAdd, theme::color(theme::classesAccent), 18));
    _add->setCursor(Qt::PointingHandCursor);
    _add->setAutoDefault(false);
    Style::setButtonKind(_add, Style::ButtonKind::Text);
    connect(_add, &QPushButton::clicked, this, &_SubjectBlock::addRequested);

    _noEligible = new QLabel(QStringLiteral("No eligible teachers for this subject"), this);
    _noEligible->setObjectName(QStringLiteral("noEligibleTeachers"));
    _noEligible->setTextFormat(Qt::PlainText);
    Style::setTextStyle(_noEligible, Style::TextStyle::Secondary);
    Style::setTextColor(_noEligible, theme::color(theme::warningOrange), true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addLayout(heading);
    column->addLayout(_rowsLayout);
    column->addWidget(_add, 0, Qt::AlignLeft);
    column->addWidget(_noEligible);
}

void _SubjectBlock::show(const _SubjectBlockInput &input)
{
    const Subject &subject = input.subject;
    // show runs on every state change, so the dot pixmap is rebuilt only when the colour changes
    // or no pixmap has been set yet.
    if (_dotColour != subject.color() || _dot->pixmap().isNull()) {
        _dotColour = subject.color();
        _dot->setPixmap(badge::dot(QColor::fromRgba(_dotColour), dotSize));
    }
    _name->setText(subject.name);
    // Example: slots of 3 and 0 periods give the chip "3 periods"; when every slot has 0 periods
    // the chip is hidden.
    std::int64_t sum = 0;
    for (const SubjectTeacherSlot &slot : input.slots)
        sum += slot.periods;
    _chip->setVisible(sum > 0);
    _chip->setText(QStringLiteral("%1 periods").arg(sum));
    _chip->setColors(QColor::fromRgba(subject.color()), theme::withOpacity(subject.color(), 0.15));

    // A teacher is eligible when their subject ids include this subject. The same list feeds every
    // row and decides whether the add button or the warning shows.
    QList<Teacher> eligible;
    for (const Teacher &teacher : input.teachers)
        if (teacher.subjectIds.contains(subject.id))
            eligible << teacher;

    // Surplus rows are taken from the end, so row i keeps showing slot i. Unparenting before
    // deleteLater removes the row from the block's children at once.
    while (_rows.size() > input.slots.size()) {
        _SlotRow *row = _rows.takeLast();
        _rowsLayout->removeWidget(row);
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    }
    while (_rows.size() < input.slots.size()) {
        auto *row = new _SlotRow(this);
        // The index is looked up when the signal fires, so the block reports the row's current
        // position in _rows, which is the slot position it was last shown for.
        connect(row, &_SlotRow::teacherChosen, this, [this, row](const QString &teacherId) {
            Q_EMIT teacherChosen(_rows.indexOf(row), teacherId);
        });
        connect(row, &_SlotRow::periodsChanged, this, [this, row](std::int64_t periods) {
            Q_EMIT periodsChanged(_rows.indexOf(row), periods);
        });
        connect(row, &_SlotRow::removeRequested, this,
                [this, row] { Q_EMIT removeRequested(_rows.indexOf(row)); });
        _rowsLayout->addWidget(row);
        // QWidget::show is named explicitly because _SlotRow's own show(Input) hides the base
        // overload.
        row->QWidget::show();
        _rows << row;
    }
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        const SubjectTeacherSlot &slot = input.slots.at(i);
        // The slot's teacher is looked up among all teachers, not only eligible ones, so a row can
        // still name a teacher who no longer teaches the subject; an unknown id gives no teacher.
        const auto teacher = std::find_if(input.teachers.cbegin(), input.teachers.cend(),
                                          [&](const Teacher &t) { return t.id == slot.teacherId; });
        _rows.at(i)->show({.slot = slot,
                           .eligible = eligible,
                           .teacher = teacher == input.teachers.cend()
                                          ? std::nullopt
                                          : std::optional<Teacher>(*teacher),
                           .canIncrease = input.canIncrease,
                           .remaining = input.remaining});
    }

    _add->setVisible(!eligible.isEmpty());
    // The wording depends on whether any slot exists yet.
    _add->setText(input.slots.isEmpty() ? QStringLiteral("Assign teacher")
                                        : QStringLiteral("+ Add another teacher"));
    _noEligible->setVisible(eligible.isEmpty());
}

QList<QWidget *> _SubjectBlock::tabOrder() const
{
    QList<QWidget *> controls;
    // For each row the order is teacher box, minus, plus, remove; the add button comes after all
    // rows.
    for (_SlotRow *row : _rows)
        controls << row->teacherBox() << row->stepper()->minusButton()
                 << row->stepper()->plusButton() << row->removeButton();
    controls << _add;
    return controls;
}

_SlotRow::_SlotRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("slotRow"));
    _teachers = new QComboBox(this);
    _teachers->setObjectName(QStringLiteral("teacherBox"));
    _teachers->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _teachers->setMinimumContentsLength(10);
    _teachers->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _teachers->setCursor(Qt::PointingHandCursor);
    // activated fires only on a user choice; choosing the teacher already in the slot emits
    // nothing.
    connect(_teachers, &QComboBox::activated, this, [this](int index) {
        const QString id = _teachers->itemData(index).toString();
        if (id != _slot.teacherId)
            Q_EMIT teacherChosen(id);
    });

    _stepper = new Stepper(theme::color(theme::classesAccent), this);
    _stepper->setObjectName(QStringLiteral("slotStepper"));
    // The stepper only asks for a change: the row emits the wanted value from the last shown slot,
    // so periods 4 gives 3 or 5, and the new value appears only with the next show.
    connect(_stepper, &Stepper::decreaseRequested, this,
            [this] { Q_EMIT periodsChanged(_slot.periods - 1); });
    connect(_stepper, &Stepper::increaseRequested, this,
            [this] { Q_EMIT periodsChanged(_slot.periods + 1); });

    _remove = new QToolButton(this);
    _remove->setObjectName(QStringLiteral("removeSlotButton"));
    _remove->setIcon(MaterialIcons::icon(icons::close, theme::color(theme::textSecondary), 20));
    _remove->setIconSize(QSize(20, 20));
    _remove->setFixedSize(32, 32);
    _remove->setToolTip(tr("Remove"));
    _remove->setAccessibleName(tr("Remove"));
    _remove->setCursor(Qt::PointingHandCursor);
    connect(_remove, &QToolButton::clicked, this, &_SlotRow::removeRequested);

    _note = new QLabel(this);
    _note->setObjectName(QStringLiteral("slotNote"));
    _note->setTextFormat(Qt::PlainText);
    _note->setWordWrap(true);
    Style::setTextStyle(_note, Style::TextStyle::Caption);
    _note->hide();

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(_teachers, 1);
    row->addWidget(_stepper);
    row->addWidget(_remove);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 6, 6);
    column->setSpacing(4);
    column->addLayout(row);
    column->addWidget(_note);
}

void _SlotRow::show(const Input &input)
{
    _slot = input.slot;

    // The slot's teacher stays selected even when it can no longer teach the subject.
    QList<std::pair<QString, QString>> items; // id, name
    // A slot teacher who is not eligible is put first, named from input.teacher or "?" when
    // unknown. Example: eligible A and B with slot teacher C gives the items C, A, B.
    const bool eligible = std::any_of(input.eligible.cbegin(), input.eligible.cend(),
                                      [&](const Teacher &t) { return t.id == _slot.teacherId; });
    if (!eligible)
        items.append({_slot.teacherId, input.teacher ? input.teacher->name : QStringLiteral("?")});
    for (const Teacher &teacher : input.eligible)
        items.append({teacher.id, teacher.name});

    QStringList texts;
    QList<bool> negative;
    // The loop always finds the slot's teacher, either as the first item when it was added as
    // ineligible or among the eligible ones.
    int selected = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // No value means there is no capacity figure, and the item shows the name alone.
        const std::optional<std::int64_t> remaining = input.remaining(items.at(i).first);
        texts << itemText(items.at(i).second, remaining);
        negative << (remaining && *remaining < 0);
        if (items.at(i).first == _slot.teacherId)
            selected = int(i);
    }
    // Items are compared as text plus id, so the box is cleared and refilled only when a name,
    // count or teacher changes. The error foreground follows the sign of the count, which is part
    // of the text, so it needs no comparison of its own.
    QStringList current;
    for (int i = 0; i < _teachers->count(); ++i)
        current << _teachers->itemText(i) + QLatin1Char('\n') + _teachers->itemData(i).toString();
    QStringList wanted;
    for (qsizetype i = 0; i < items.size(); ++i)
        wanted << texts.at(i) + QLatin1Char('\n') + items.at(i).first;
    if (current != wanted) {
        // Blocking signals keeps the clearing, the refilling and the index change below from
        // emitting change signals to listeners.
        const QSignalBlocker blocker(_teachers);
        _teachers->clear();
        for (qsizetype i = 0; i < items.size(); ++i) {
            _teachers->addItem(texts.at(i), items.at(i).first);
            if (negative.at(i))
                _teachers->setItemData(int(i), theme::color(theme::errorRed), Qt::ForegroundRole);
        }
    }
    {
        const QSignalBlocker blocker(_teachers);
        _teachers->setCurrentIndex(selected);
    }
    // The closed box takes the error colour too when its selected teacher is over capacity.
    if (negative.value(selected))
        Style::setTextColor(_teachers, theme::color(theme::errorRed));
    else
        Style::clearTextColor(_teachers);

    const std::int64_t p = _slot.periods;
    // Zero periods shows as "Skip" in the hint colour. Minus is enabled from 1, and plus while the
    // caller allows more and the value is below 30, so p=30 with canIncrease leaves plus disabled.
    _stepper->setState(p == 0 ? skipText() : QString::number(p),
                       theme::color(p == 0 ? theme::textHint : theme::classesAccent), p >= 1,
                       input.canIncrease && p < mostPeriods, QStringLiteral("per."));

    // The note follows the slot's own teacher: remaining -2 reads "Exceeds <name>'s capacity by 2
    // periods", and remaining 5 reads "5 periods remaining in <name>'s capacity".
    const std::optional<std::int64_t> remaining = input.remaining(_slot.teacherId);
    const QString name = input.teacher ? input.teacher->name : QString();
    const bool over = remaining && *remaining < 0;
    if (over) {
        _note->setText(QStringLiteral("\u26a0 Exceeds %1's capacity by %2 periods")
                           .arg(name, QString::number(-*remaining)));
        Style::setTextColor(_note, theme::color(theme::errorRed));
    } else if (remaining) {
        _note->setText(
            QStringLiteral("%1 periods remaining in %2's capacity")
                .arg(QString::number(*remaining), name));
        Style::clearTextColor(_note);
    }
    // With no capacity figure the note is hidden but keeps its last text.
    _note->setVisible(remaining.has_value());
    // paintEvent draws the frame from _over alone, so the row repaints only when that state flips.
    if (over != _over) {
        _over = over;
        update();
    }
}

void _SlotRow::paintEvent(QPaintEvent *)
{
    // A row within capacity draws nothing, so the block's background shows through.
    if (!_over)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(theme::color(theme::errorContainer));
    painter.setPen(QPen(theme::color(theme::overLimitBorder), 1));
    // The half-pixel inset keeps the 1px pen inside the widget so the border is not clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rowRadius, rowRadius);
}
