#include "chip.h"

#include <QPainter>

namespace {
constexpr int horizontalPadding = 8;
constexpr int chipHeight = 22;
constexpr int textPixels = 12;
} // namespace

Chip::Chip(QWidget *parent) : QWidget(parent)
{
    QFont small = font();
    small.setPixelSize(textPixels);
    small.setWeight(QFont::DemiBold);
    setFont(small);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Chip::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    updateGeometry();
    update();
}

void Chip::setColors(const QColor &foreground, const QColor &fill)
{
    _foreground = foreground;
    _fill = fill;
    update();
}

QSize Chip::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(_text) + 2 * horizontalPadding, chipHeight};
}

void Chip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_fill);
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.setPen(_foreground);
    painter.drawText(rect(), Qt::AlignCenter, _text);
}
