/*
 * A widget one pixel high that stretches across its width and paints itself in the theme's divider
 * colour.
 */
#include "divider.h"

#include "theme.h"

#include <QPainter>

Divider::Divider(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::color(theme::divider));
}
