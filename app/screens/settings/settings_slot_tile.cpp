/*
 * Shows one saved timetable slot as a tile that paints its own rounded box and acts like a button.
 * The constructor lays out a letter avatar, a one-line name with an Active badge, a summary, the
 * update time and optional storage and age warnings. It then appends view, print and delete tool
 * buttons to the same row. Button clicks are forwarded as viewRequested, printRequested and
 * deleteRequested, while a left click released inside the tile, or Space, Return or Enter, emits
 * activated. Whether the slot is active sets the avatar colour, the badge, and the fill and border
 * colours.
 */
#include "settings_slot_tile.h"

#include <chip.h>
#include <elided_label.h>
#include <letter_avatar.h>
#include <material_icons.h>
#include <style.h>
#include <theme.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int avatarSize = 40;
constexpr int actionIconSize = 20;
constexpr int radius = 12;
constexpr int semiBold = 600;

// Plain text keeps markup-like characters literal, and wrapping lets long texts grow downward.
QLabel *plainLabel(const QString &text, Style::TextStyle style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    Style::setTextStyle(label, style);
    return label;
}

// The white-on-teal mark after the active slot's name.
Chip *activeBadge(QWidget *parent)
{
    auto *badge = new Chip(parent);
    badge->setObjectName(QStringLiteral("slotActiveBadge"));
    badge->setText(QStringLiteral("Active"));
    badge->setColors(theme::color(theme::textOnDark), theme::color(theme::savedTimetablesTeal));
    QFont boldFont = badge->font();
    boldFont.setBold(true);
    badge->setFont(boldFont);
    return badge;
}

} // namespace

SettingsSlotTile::SettingsSlotTile(TimetableSlot slot, bool active, bool keptOffCloud, QWidget *parent)
    : QWidget(parent), _slot(std::move(slot)), _active(active)
{
    setObjectName(QStringLiteral("slotTile"));
    // The slot name is what assistive tools announce for this focusable tile.
    setAccessibleName(_slot.name);
    setCursor(Qt::PointingHandCursor);
    // StrongFocus lets both Tab and a click give the tile focus, which keyPressEvent and the focus
    // ring depend on.
    setFocusPolicy(Qt::StrongFocus);

    auto *avatar =
        new LetterAvatar(LetterAvatar::initialOf(_slot.name, QStringLiteral("T")),
                         theme::color(_active ? theme::savedTimetablesTeal : theme::inactiveAvatar),
                         avatarSize, this);
    avatar->setObjectName(QStringLiteral("slotAvatar"));

    // One line, cut where it does not fit: the badge and the buttons stay in view.
    auto *name = new ElidedLabel(_slot.name, this);
    Style::setTextStyle(name, Style::TextStyle::Body);
    name->setObjectName(QStringLiteral("slotName"));
    Style::setColouredText(name, theme::color(theme::textPrimary), semiBold);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(name, 1);
    if (_active)
        titleRow->addWidget(activeBadge(this), 0, Qt::AlignVCenter);

    // For 12 classes, 5 days and 8 periods this reads 12 classes · 5 days × 8 periods.
    QLabel *summary = plainLabel(QStringLiteral("%1 classes \u00b7 %2 days \u00d7 %3 periods")
                                     .arg(_slot.classCount())
                                     .arg(_slot.school.numberOfDays)
                                     .arg(_slot.school.periodsPerDay),
                                 Style::TextStyle::Secondary, this);
    summary->setObjectName(QStringLiteral("slotSummary"));
    QLabel *updated = plainLabel(QStringLiteral("Updated: ") + dateText(_slot.updatedAt),
                                 Style::TextStyle::Secondary, this);
    updated->setObjectName(QStringLiteral("slotUpdated"));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(titleRow);
    texts->addWidget(summary);
    texts->addWidget(updated);
    // Each optional line adds only to the text column, so the tile grows taller while the buttons
    // stay vertically centred beside it.
    if (keptOffCloud) {
        QLabel *offCloud = plainLabel(QStringLiteral("Not in your cloud account: too large, kept on this computer only"),
                                      Style::TextStyle::Secondary, this);
        offCloud->setObjectName(QStringLiteral("slotKeptOffCloud"));
        Style::setColouredText(offCloud, theme::color(theme::warningOrange), semiBold);
        texts->addWidget(offCloud);
    }
    if (_slot.isOlderThan365Days()) {
        QLabel *warning = plainLabel(
            QStringLiteral("\u26a0 Over 1 year old \u2014 consider deleting to free a slot"),
            Style::TextStyle::Secondary, this);
        warning->setObjectName(QStringLiteral("slotAgeWarning"));
        Style::setColouredText(warning, theme::color(theme::warningOrange), semiBold);
        texts->addWidget(warning);
    }

    // Becomes the tile's layout; _addAction appends to it, so it must exist before any action is
    // added.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);
    row->addWidget(avatar, 0, Qt::AlignTop);
    row->addLayout(texts, 1);

    // View and print exist only for a slot with timetables; delete always.
    if (!_slot.timetables.isEmpty()) {
        // Each button's clicked signal connects straight to the tile's matching signal, and the
        // buttons follow the texts in call order: view, print, then delete.
        connect(_addAction(icons::openInNew, theme::savedTimetablesTeal,
                           QStringLiteral("View timetable"), "viewSlotButton"),
                &QToolButton::clicked, this, &SettingsSlotTile::viewRequested);
        connect(_addAction(icons::print, theme::navy, QStringLiteral("Print"), "printSlotButton"),
                &QToolButton::clicked, this, &SettingsSlotTile::printRequested);
    }
    connect(_addAction(icons::deleteOutline, theme::deleteRed, QStringLiteral("Delete"),
                       "deleteSlotButton"),
            &QToolButton::clicked, this, &SettingsSlotTile::deleteRequested);
}

QToolButton *SettingsSlotTile::_addAction(char16_t glyph, QRgb colour, const QString &toolTip,
                                          const char *name)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(MaterialIcons::icon(glyph, theme::color(colour), actionIconSize));
    button->setIconSize(QSize(actionIconSize, actionIconSize));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    // Relies on the tile's layout being the QHBoxLayout created in the constructor.
    static_cast<QHBoxLayout *>(layout())->addWidget(button, 0, Qt::AlignVCenter);
    return button;
}

QColor SettingsSlotTile::fillColor() const
{
    return theme::color(_active ? theme::activeSlotFill : theme::mutedBoxFill);
}

QColor SettingsSlotTile::borderColor() const
{
    return theme::color(_active ? theme::activeSlotBorder : theme::mutedBoxBorder);
}

QString SettingsSlotTile::dateText(const QDateTime &moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Hours and minutes are padded to two digits but day and month are not: hour 9 and minute 7
    // give 09:07, and day 5 of month 3 begins 5/3/. Two spaces separate the date from the time.
    return QStringLiteral("%1/%2/%3  %4:%5")
        .arg(date.day())
        .arg(date.month())
        .arg(date.year())
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

void SettingsSlotTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(fillColor());
    // Inset by half a pixel so the 1-pixel border falls on whole pixels inside the widget instead
    // of being cut at its edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, radius, radius);
    if (hasFocus()) {
        painter.setPen(QPen(theme::withOpacity(theme::navy, 0.5), 2));
        painter.setBrush(Qt::NoBrush);
        // The focus ring sits one pixel inside the border with a radius one smaller, so the two
        // curves stay parallel.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
}

void SettingsSlotTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Only a left press arms the release; other buttons get the default handling.
        _pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void SettingsSlotTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (_pressed && event->button() == Qt::LeftButton) {
        _pressed = false;
        // A release outside the tile cancels: the press is disarmed but nothing is emitted.
        if (rect().contains(event->position().toPoint()))
            Q_EMIT activated();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void SettingsSlotTile::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Key activation does the same as a click; every other key goes to QWidget's handling.
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        Q_EMIT activated();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
