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

void Chip::setBorder(const QColor &border)
{
    _border = border;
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
    painter.setPen(_border.isValid() ? QPen(_border, 1) : QPen(Qt::NoPen));
    painter.setBrush(_fill);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, box.height() / 2.0, box.height() / 2.0);
    painter.setPen(_foreground);
    painter.drawText(rect(), Qt::AlignCenter, _text);
}
