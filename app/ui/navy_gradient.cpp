/*
 * Fills the whole widget with an antialiased navy-to-indigo panel whose corners take the card
 * radius.
 */
#include "navy_gradient.h"

#include "theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace NavyGradient {

void paint(QWidget *widget, Direction direction)
{
    const QRect box = widget->rect();
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient line starts at the top-left corner and ends at the top-right for Across, or at
    // the bottom-right for Diagonal.
    QLinearGradient gradient(box.topLeft(),
                             direction == Direction::Across ? box.topRight() : box.bottomRight());
    gradient.setColorAt(0, theme::color(theme::navy));
    gradient.setColorAt(1, theme::color(theme::indigo));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(box), theme::cardRadius, theme::cardRadius);
}

} // namespace NavyGradient
