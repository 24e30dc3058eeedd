/*
 * Keeps its text as three parts and caches in _shown what fits its width. A new text, a resize and
 * a font change each call _elide. _elide asks ElidedLabel::elide for the text at the width inside
 * the padding, sets the tooltip to the full text only when it was cut, and repaints. paintEvent
 * draws only _shown on a pill-shaped fill.
 */
#include "chip.h"

#include "elided_label.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int horizontalPadding = 8;
constexpr int chipHeight = 22;
constexpr int textPixels = 12;
} // namespace

Chip::Chip(QWidget *parent) : QWidget(parent)
{
    // Starts from the inherited font, so only the size and weight change.
    QFont small = font();
    small.setPixelSize(textPixels);
    small.setWeight(QFont::DemiBold);
    setFont(small);
    // A fixed policy makes layouts give the chip its sizeHint, the full text width.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Chip::setText(const QString &text)
{
    setText(QString(), text, QString());
}

void Chip::setText(const QString &before, const QString &name, const QString &after)
{
    // An unchanged text returns early, so no relayout or tooltip reset follows.
    if (before == _before && name == _name && after == _after)
        return;
    _before = before;
    _name = name;
    _after = after;
    updateGeometry();
    _elide();
}

void Chip::setColors(const QColor &foreground, const QColor &fill)
{
    _foreground = foreground;
    _fill = fill;
    update();
}

void Chip::setBorder(const QColor &border)
{
    _border = border;
    update();
}

QSize Chip::sizeHint() const
{
    // A text 40 pixels wide gives a hint of 56 by 22.
    return {fontMetrics().horizontalAdvance(text()) + 2 * horizontalPadding, chipHeight};
}

QSize Chip::minimumSizeHint() const
{
    // Taking the smaller of the two keeps a text shorter than "…" from asking for more room than
    // it needs.
    const int least = std::min(fontMetrics().horizontalAdvance(QStringLiteral("\u2026")),
                               fontMetrics().horizontalAdvance(text()));
    return {least + 2 * horizontalPadding, chipHeight};
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(_border.isValid() ? QPen(_border, 1) : QPen(Qt::NoPen));
    painter.setBrush(_fill);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height makes both ends full semicircles.
    painter.drawRoundedRect(box, box.height() / 2.0, box.height() / 2.0);
    painter.setPen(_foreground);
    painter.drawText(rect(), Qt::AlignCenter, _shown);
}

void Chip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _elide();
}

void Chip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        _elide();
    }
}

void Chip::_elide()
{
    _shown = ElidedLabel::elide(fontMetrics(), _before, _name, _after,
                                width() - 2 * horizontalPadding);
    // An empty tooltip when the whole text fits, so hovering shows nothing extra.
    setToolTip(_shown == text() ? QString() : text());
    update();
}
