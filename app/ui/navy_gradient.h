#pragma once

class QWidget;

// The navy-to-indigo panel behind the home screen's header and the manual's title: a rounded
// rectangle over the whole widget, the gradient running across it or from corner to corner.
namespace NavyGradient {

enum class Direction
{
    Across,
    Diagonal
};

// Paints the panel; call it first in the widget's paintEvent.
void paint(QWidget *widget, Direction direction);

} // namespace NavyGradient
