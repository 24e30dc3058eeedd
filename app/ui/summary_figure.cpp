/*
 * Paints one figure of a summary band: a top line holding the icon and the bold value, and the
 * label under it. The top line is as tall as the taller of the icon and the value font. sizeHint
 * and paintEvent work out that height the same way. setValue calls updateGeometry before update,
 * so a longer value gets its room before it is drawn.
 */
#include "summary_figure.h"

#include "material_icons.h"
#include "theme.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int iconSize = 16;
constexpr int iconGap = 4;
constexpr int valuePixels = 16;
constexpr int labelPixels = 11;

} // namespace

SummaryFigure::SummaryFigure(char16_t glyph, const QString &label, QWidget *parent)
    : QWidget(parent),
      _icon(MaterialIcons::pixmap(glyph, theme::withOpacity(theme::textOnDark, 0.85), iconSize)),
      _label(label)
{
    // Fixed in both directions, with minimumSizeHint equal to sizeHint, so a layout gives exactly
    // the measured size and never squeezes the text.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void SummaryFigure::setValue(const QString &value)
{
    // An equal value returns early, so the layout is not asked to measure again.
    if (value == _value)
        return;
    _value = value;
    setAccessibleDescription(value);
    updateGeometry();
    update();
}

QFont SummaryFigure::_valueFont() const
{
    QFont f = font();
    f.setPixelSize(valuePixels);
    f.setWeight(QFont::Bold);
    return f;
}

QFont SummaryFigure::_labelFont() const
{
    QFont f = font();
    f.setPixelSize(labelPixels);
    return f;
}

QSize SummaryFigure::sizeHint() const
{
    const QFontMetrics value(_valueFont());
    const QFontMetrics label(_labelFont());
    // The top line is the taller of the 16-pixel icon and the value font's height. The width is
    // the wider of two things: icon, 4-pixel gap and value together, or the label alone.
    const int top = std::max(iconSize, value.height());
    const int width = std::max(iconSize + iconGap + value.horizontalAdvance(_value),
                               label.horizontalAdvance(_label));
    return QSize(width, top + label.height());
}

QSize SummaryFigure::minimumSizeHint() const
{
    return sizeHint();
}

void SummaryFigure::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics value(_valueFont());
    const int top = std::max(iconSize, value.height());
    // The icon is centred in the top line; with a value font 19 pixels high it sits at y = (19 -
    // 16) / 2 = 1.
    painter.drawPixmap(0, (top - iconSize) / 2, _icon);
    painter.setFont(_valueFont());
    painter.setPen(theme::color(theme::textOnDark));
    painter.drawText(QRect(iconSize + iconGap, 0, width(), top), Qt::AlignLeft | Qt::AlignVCenter,
                     _value);
    painter.setFont(_labelFont());
    painter.setPen(theme::withOpacity(theme::textOnDark, 0.6));
    painter.drawText(QRect(0, top, width(), height() - top), Qt::AlignLeft | Qt::AlignTop, _label);
}
