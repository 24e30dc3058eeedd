#include "window_geometry.h"

namespace {

int scaled(int value, double factor)
{
    // The cast truncates toward zero, as a window manager expects whole pixels.
    return static_cast<int>(value * factor);
}

} // namespace

QRect scaledWindowGeometry(QPoint origin, QSize size, double dotsPerInch)
{
    const double factor = dotsPerInch / 96.0;
    return QRect(scaled(origin.x(), factor), scaled(origin.y(), factor), scaled(size.width(), factor),
                 scaled(size.height(), factor));
}
