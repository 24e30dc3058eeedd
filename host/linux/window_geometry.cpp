#include "window_geometry.h"

#include <main_window_parameters.h>

// Scales each value on its own. At 144 dpi, origin (100, 50) and size 800×600 give (150, 75) and
// 1200×900.
QRect scaledWindowGeometry(QPoint origin, QSize size, double dotsPerInch)
{
    return QRect(host::scaleToDpi(origin.x(), dotsPerInch), host::scaleToDpi(origin.y(), dotsPerInch),
                 host::scaleToDpi(size.width(), dotsPerInch), host::scaleToDpi(size.height(), dotsPerInch));
}
