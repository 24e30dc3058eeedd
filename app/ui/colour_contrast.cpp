/*
 * Computes WCAG relative luminance and contrast ratios for Qt colours, flattens a translucent
 * colour onto an opaque one, and adjusts a text colour until it reaches a contrast ratio.
 * luminance feeds ratio, and readableOn uses both, checking the ratio again after each lightness
 * step.
 */
#include "colour_contrast.h"

#include <algorithm>
#include <cmath>

namespace colourContrast {

namespace {

// Turns a gamma-encoded sRGB channel in 0..1 into linear light. Example: 0.5 gives ((0.5 + 0.055)
// / 1.055)^2.4, about 0.214.
double linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double luminance(const QColor &colour)
{
    // The weights add up to 1, so white gives 1 and black 0, which makes ratio range from 1 to
    // 1.05 / 0.05 = 21.
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour always goes on top, so the argument order does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor &fill, const QColor &under)
{
    const double alpha = fill.alphaF();
    // Standard alpha compositing per channel. Alpha 1 gives fill and alpha 0 gives under; the
    // result is opaque.
    const auto mix = [alpha](double top, double bottom) { return top * alpha + bottom * (1 - alpha); };
    return QColor::fromRgbF(float(mix(fill.redF(), under.redF())),
                            float(mix(fill.greenF(), under.greenF())),
                            float(mix(fill.blueF(), under.blueF())));
}

QColor readableOn(const QColor &text, const QColor &background, double least)
{
    QColor opaque = text;
    // Any transparency in text is dropped before measuring, so the answer is always opaque.
    opaque.setAlpha(255);
    if (ratio(opaque, background) >= least)
        return opaque;
    // Towards black on a light background, towards white on a dark one, in small steps of
    // lightness, so that the hue stays recognisable.
    const bool darken = luminance(background) > 0.18;
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    opaque.getHslF(&hue, &saturation, &lightness);
    constexpr float step = 0.01F;
    while (ratio(opaque, background) < least) {
        lightness = darken ? std::max(0.0F, lightness - step) : std::min(1.0F, lightness + step);
        opaque = QColor::fromHslF(hue, saturation, lightness);
        // Stops once lightness reaches black or white, so the loop runs at most about 100 steps.
        // If even the extreme misses least, that extreme is returned.
        if (lightness <= 0.0F || lightness >= 1.0F)
            break;
    }
    return opaque;
}

} // namespace colourContrast
