/*
 * Draws the subject blocks of the class form and their slot rows. Each row has a teacher
 * drop-down, a period stepper, a remove button and a capacity note. Blocks and rows are redrawn
 * from an input value on every show call. A row keeps only the slot it was last shown, from which
 * its stepper computes the next count. User actions leave as signals that carry the row's index,
 * which is looked up when the signal is emitted, so removing a row shifts the rows after it. The
 * teacher drop-down stores each item's name and capacity figure in separate roles, so a custom
 * delegate and paintEvent can cut the name, keep the figure, and show an overdrawn capacity in
 * red.
 */
#include "class_dialog_parts.h"

#include "badge.h"
#include "chip.h"
#include "colour_contrast.h"
#include "elided_label.h"
#include "material_icons.h"
#include "stepper.h"
#include "style.h"
#include "theme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int dotSize = 12;
// The stepper's plus button is disabled once a slot has this many periods.
constexpr int mostPeriods = 30;
constexpr int rowRadius = 10;

QString skipText()
{
    return QStringLiteral("Skip");
}

// What a drop-down item adds to the teacher's name: nothing, or what is left of the
// teacher's capacity.
QString itemSuffix(const std::optional<std::int64_t> &remaining)
{
    // No figure gives no suffix, and the item shows only the name.
    if (!remaining)
        return {};
    // Prints 5 as "  (+5 left)", 0 as "  (+0 left)" and -2 as "  (-2 left)".
    const QString count = *remaining >= 0 ? QStringLiteral("+%1").arg(*remaining)
                                          : QString::number(*remaining);
    return QStringLiteral("  (%1 left)").arg(count);
}

// The roles under which an item keeps its name and its suffix apart, so that a long name is
// cut while the figure after it stays readable.
constexpr int nameRole = Qt::UserRole + 1;
constexpr int suffixRole = Qt::UserRole + 2;

QString fittedItemText(const QFontMetrics &metrics, const QModelIndex &index, int width)
{
    // The prefix is left empty; the name is the part that is cut and the suffix follows it.
    return ElidedLabel::elide(metrics, QString(), index.data(nameRole).toString(),
                              index.data(suffixRole).toString(), width);
}

// The drop-down's list: every item in its own colour, also the highlighted one, on a light
// highlight, so that a red figure stays red and readable under the pointer.
class TeacherItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        painter->save();
        // Selected and hovered items get the same light fill.
        if (item.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            painter->fillRect(item.rect, theme::color(theme::primaryContainer));
        const QVariant foreground = index.data(Qt::ForegroundRole);
        // Only overdrawn items carry a foreground colour; the others use the primary text colour.
        painter->setPen(foreground.canConvert<QColor>() ? foreground.value<QColor>()
                                                        : theme::color(theme::textPrimary));
        painter->setFont(item.font);
        // The text is inset by the padding on both sides before it is fitted.
        const QRect text = item.rect.adjusted(itemPadding, 0, -itemPadding, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          fittedItemText(item.fontMetrics, index, text.width()));
        painter->restore();
    }

    // No width of its own: the list is as wide as the field, and a long name is cut in it
    // rather than the list running past the dialog.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        // The width is only the padding. The height is the larger of 36 and the font height plus
        // 12, so a font 18 high gives 36.
        return {2 * itemPadding, std::max(itemHeight, item.fontMetrics.height() + 12)};
    }

private:
    static constexpr int itemPadding = 12;
    static constexpr int itemHeight = 36;
};

} // namespace

// The teacher field of a slot row: its text is cut in the name, never in the figure after
// it, with the whole text in the tooltip.
class _TeacherBox : public QComboBox
{
public:
    explicit _TeacherBox(QWidget *parent = nullptr) : QComboBox(parent)
    {
        // The delegate is parented to the box and lives as long as it.
        setItemDelegate(new TeacherItemDelegate(this));
        // Changing the selection may change whether the text is cut, so the tooltip is worked out
        // again.
        connect(this, &QComboBox::currentIndexChanged, this, [this] { _updateToolTip(); });
    }

    // The list opens below the field, or above it, wherever it shows the most entries, and
    // moves onto the screen rather than shrinking to a few entries at its edge.
    void showPopup() override
    {
        // The base class places the popup first, and the code below only corrects its height and
        // position.
        QComboBox::showPopup();
        QWidget *popup = view()->window();
        const QScreen *screen = this->screen();
        // Only a popup in a window of its own, on a known screen, is moved.
        if (!popup || popup == window() || !screen)
            return;
        const QRect room = screen->availableGeometry();
        const int rows = std::min(count(), maxVisibleItems());
        // Rows times the height of a row, plus the popup's frame outside the viewport: 8 rows of
        // 36 with a 200-high popup around a 190-high viewport give 298.
        const int wanted = rows * view()->sizeHintForRow(0) + popup->height() -
                           view()->viewport()->height();
        // A popup that is already tall enough, or one that could not fit on the screen at the
        // wanted height, stays where it is.
        if (popup->height() >= wanted || wanted > room.height())
            return;
        const QRect field(mapToGlobal(QPoint(0, 0)), size());
        // The first try is directly below the field, at the full wanted height.
        QRect placed(popup->x(), field.bottom() + 1, popup->width(), wanted);
        if (placed.bottom() > room.bottom())
            placed.moveBottom(field.top() - 1);
        if (placed.top() < room.top())
            placed.moveTop(room.top());
        if (placed.bottom() > room.bottom())
            placed.moveBottom(room.bottom());
        popup->setGeometry(placed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        // The label is drawn again with text fitted to the edit field's width, so a long name is
        // cut before its figure.
        option.currentText = fittedItemText(fontMetrics(), model()->index(currentIndex(), 0),
                                            _textWidth(option));
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QComboBox::resizeEvent(event);
        _updateToolTip();
    }

private:
    int _textWidth(const QStyleOptionComboBox &option) const
    {
        return style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
            .width();
    }

    void _updateToolTip()
    {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The tooltip holds the full text only when that text is wider than the edit field, and is
        // cleared otherwise.
        const bool cut = fontMetrics().horizontalAdvance(currentText()) > _textWidth(option);
        setToolTip(cut ? currentText() : QString());
    }
};

_SubjectBlock::_SubjectBlock(const QString &subjectId, QWidget *parent)
    : QWidget(parent), _subjectId(subjectId)
{
    setObjectName(QStringLiteral("subjectBlock"));
    _dot = new QLabel(this);
    _dot->setFixedSize(dotSize, dotSize);
    _name = new ElidedLabel(this);
    _name->setObjectName(QStringLiteral("subjectName"));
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
    // The dot's pixmap is made again only when the colour changes or none has been made yet.
    if (_dotColour != subject.color() || _dot->pixmap().isNull()) {
        _dotColour = subject.color();
        _dot->setPixmap(badge::dot(QColor::fromRgba(_dotColour), dotSize));
    }
    _name->setFullText(subject.name);
    std::int64_t sum = 0;
    for (const SubjectTeacherSlot &slot : input.slots)
        sum += slot.periods;
    // The chip is hidden while the subject has no periods.
    _chip->setVisible(sum > 0);
    _chip->setText(QStringLiteral("%1 periods").arg(sum));
    // The subject's colour on a tint of itself, darkened where the pair would be hard to read.
    const QColor fill = theme::withOpacity(subject.color(), 0.15);
    const QColor under = theme::color(theme::dialogSurface);
    _chip->setColors(colourContrast::readableOn(QColor::fromRgba(subject.color()),
                                                colourContrast::over(fill, under)),
                     fill);

    // Eligible teachers keep the holder's order, which is the order of the drop-down.
    QList<Teacher> eligible;
    for (const Teacher &teacher : input.teachers)
        if (teacher.subjectIds.contains(subject.id))
            eligible << teacher;

    // Surplus rows go from the end, since row i always shows slot i.
    while (_rows.size() > input.slots.size()) {
        _SlotRow *row = _rows.takeLast();
        _rowsLayout->removeWidget(row);
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    }
    while (_rows.size() < input.slots.size()) {
        auto *row = new _SlotRow(this);
        // The index is looked up when the signal is emitted, so it stays right after earlier rows
        // are removed.
        connect(row, &_SlotRow::teacherChosen, this, [this, row](const QString &teacherId) {
            Q_EMIT teacherChosen(_rows.indexOf(row), teacherId);
        });
        connect(row, &_SlotRow::periodsChanged, this, [this, row](std::int64_t periods) {
            Q_EMIT periodsChanged(_rows.indexOf(row), periods);
        });
        connect(row, &_SlotRow::removeRequested, this,
                [this, row] { Q_EMIT removeRequested(_rows.indexOf(row)); });
        _rowsLayout->addWidget(row);
        // The qualified call reaches the widget's show, which this class's show(input) hides.
        row->QWidget::show();
        _rows << row;
    }
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        const SubjectTeacherSlot &slot = input.slots.at(i);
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
    // The button's label depends on whether the subject has any slots yet.
    _add->setText(input.slots.isEmpty() ? QStringLiteral("Assign teacher")
                                        : QStringLiteral("+ Add another teacher"));
    _noEligible->setVisible(eligible.isEmpty());
}

QList<QWidget *> _SubjectBlock::tabOrder() const
{
    QList<QWidget *> controls;
    // Each row adds its drop-down, minus, plus and remove controls in order, and the add button
    // comes last.
    for (_SlotRow *row : _rows)
        controls << row->teacherBox() << row->stepper()->minusButton()
                 << row->stepper()->plusButton() << row->removeButton();
    controls << _add;
    return controls;
}

_SlotRow::_SlotRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("slotRow"));
    _teachers = new _TeacherBox(this);
    _teachers->setObjectName(QStringLiteral("teacherBox"));
    _teachers->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The drop-down is sized for 10 characters and then stretches across the row's free width.
    _teachers->setMinimumContentsLength(10);
    _teachers->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _teachers->setCursor(Qt::PointingHandCursor);
    // Fires only on a user's choice; picking the teacher the slot already has emits nothing.
    connect(_teachers, &QComboBox::activated, this, [this](int index) {
        const QString id = _teachers->itemData(index).toString();
        if (id != _slot.teacherId)
            Q_EMIT teacherChosen(id);
    });

    _stepper = new Stepper(theme::color(theme::classesAccent), this);
    _stepper->setObjectName(QStringLiteral("slotStepper"));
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

    _note = new ElidedLabel(this);
    _note->setObjectName(QStringLiteral("slotNote"));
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
    const bool eligible = std::any_of(input.eligible.cbegin(), input.eligible.cend(),
                                      [&](const Teacher &t) { return t.id == _slot.teacherId; });
    // A teacher who no longer teaches the subject is listed first so that it can stay selected,
    // named "?" when it is not among the teachers at all.
    if (!eligible)
        items.append({_slot.teacherId, input.teacher ? input.teacher->name : QStringLiteral("?")});
    for (const Teacher &teacher : input.eligible)
        items.append({teacher.id, teacher.name});

    QStringList texts;
    QStringList suffixes;
    QList<bool> negative;
    // If no item matches the slot's teacher, the first item is selected.
    int selected = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const std::optional<std::int64_t> remaining = input.remaining(items.at(i).first);
        suffixes << itemSuffix(remaining);
        texts << items.at(i).second + suffixes.last();
        negative << (remaining && *remaining < 0);
        if (items.at(i).first == _slot.teacherId)
            selected = int(i);
    }
    QStringList current;
    for (int i = 0; i < _teachers->count(); ++i)
        current << _teachers->itemText(i) + QLatin1Char('\n') + _teachers->itemData(i).toString();
    QStringList wanted;
    for (qsizetype i = 0; i < items.size(); ++i)
        wanted << texts.at(i) + QLatin1Char('\n') + items.at(i).first;
    if (current != wanted) {
        // Blocked so that clearing and refilling the list emits no index changes.
        const QSignalBlocker blocker(_teachers);
        _teachers->clear();
        for (qsizetype i = 0; i < items.size(); ++i) {
            _teachers->addItem(texts.at(i), items.at(i).first);
            _teachers->setItemData(int(i), items.at(i).second, nameRole);
            _teachers->setItemData(int(i), suffixes.at(i), suffixRole);
            if (negative.at(i))
                _teachers->setItemData(int(i), theme::color(theme::errorRed), Qt::ForegroundRole);
        }
    }
    {
        const QSignalBlocker blocker(_teachers);
        // Blocked as well, so that setting the selection from code is never reported as a user's
        // choice.
        _teachers->setCurrentIndex(selected);
    }
    // The closed field is red when the selected teacher is overdrawn.
    if (negative.value(selected))
        Style::setTextColor(_teachers, theme::color(theme::errorRed));
    else
        Style::clearTextColor(_teachers);

    const std::int64_t p = _slot.periods;
    // 0 periods shows "Skip" in the hint colour. Minus is enabled from 1 period, and plus only
    // while the week has room and the count is under 30.
    _stepper->setState(p == 0 ? skipText() : QString::number(p),
                       theme::color(p == 0 ? theme::textHint : theme::classesAccent), p >= 1,
                       input.canIncrease && p < mostPeriods, QStringLiteral("per."));

    const std::optional<std::int64_t> remaining = input.remaining(_slot.teacherId);
    const QString name = input.teacher ? input.teacher->name : QString();
    // Without a figure the note is hidden. A figure of -3 reads as exceeding the teacher's
    // capacity by 3 periods, and 4 as 4 periods remaining.
    const bool over = remaining && *remaining < 0;
    if (over) {
        _note->setFullText(QStringLiteral("\u26a0 Exceeds "), name,
                           QStringLiteral("'s capacity by %1 periods").arg(-*remaining));
        Style::setTextColor(_note, theme::color(theme::errorRed));
    } else if (remaining) {
        _note->setFullText(QStringLiteral("%1 periods remaining in ").arg(*remaining), name,
                           QStringLiteral("'s capacity"));
        Style::clearTextColor(_note);
    }
    _note->setVisible(remaining.has_value());
    // The row is repainted only when its overdrawn state changes.
    if (over != _over) {
        _over = over;
        update();
    }
}

void _SlotRow::paintEvent(QPaintEvent *)
{
    // Only an overdrawn row draws a background; the others leave the parent's background showing.
    if (!_over)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(theme::color(theme::errorContainer));
    painter.setPen(QPen(theme::color(theme::overLimitBorder), 1));
    // The half-pixel inset keeps the 1-pixel border inside the widget and sharp.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rowRadius, rowRadius);
}
