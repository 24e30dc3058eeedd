/*
 * Fills the widget's whole rectangle with the colour it was given, on every paint, under its
 * children.
 */
#include "colour_band.h"

#include <QPainter>

ColourBand::ColourBand(const QColor &colour, QWidget *parent) : QWidget(parent), _colour(colour)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ColourBand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _colour);
}
