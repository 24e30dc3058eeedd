#pragma once

#include <QColor>

// Contrast of text against its background, as the WCAG defines it: the ratio of the two
// colours' relative luminances, each plus 0.05, from 1:1 to 21:1. Body text wants 4.5:1.
namespace colourContrast {

inline constexpr double readableRatio = 4.5;

double luminance(const QColor &colour);
double ratio(const QColor &a, const QColor &b);
// The opaque colour that fill, with its alpha, makes over the opaque colour under.
QColor over(const QColor &fill, const QColor &under);
// text itself when it reaches the ratio on background; otherwise the same hue made darker (on
// a light background) or lighter (on a dark one), just enough to reach it.
QColor readableOn(const QColor &text, const QColor &background, double least = readableRatio);

} // namespace colourContrast
