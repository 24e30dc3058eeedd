#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The window's place in logical units scaled by dots per inch ÷ 96, each value truncated toward
// zero, so that a window keeps the same physical size on every screen density.
QRect scaledWindowGeometry(QPoint origin, QSize size, double dotsPerInch);
