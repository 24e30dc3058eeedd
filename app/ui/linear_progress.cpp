/*
 * Paints a rounded progress bar. The setters store the value or a colour and schedule a repaint,
 * and paintEvent fills the track and then the bar over it.
 */
#include "linear_progress.h"

#include "theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

LinearProgress::LinearProgress(QWidget *parent)
    : QWidget(parent), _bar(theme::color(theme::navy)),
      _track(theme::color(theme::primaryContainer))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LinearProgress::setValue(double value)
{
    // Clamping before the comparison lets 1.7 and 1.0 count as the same value, so there is no
    // repaint. A NaN is checked first because std::clamp would pass it through.
    const double clamped = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    if (clamped == _value)
        return;
    _value = clamped;
    update();
}

void LinearProgress::setBarColor(const QColor &color)
{
    _bar = color;
    update();
}

void LinearProgress::setTrackColor(const QColor &color)
{
    _track = color;
    update();
}

QSize LinearProgress::sizeHint() const
{
    return {200, 8};
}

QSize LinearProgress::minimumSizeHint() const
{
    return {16, 4};
}

void LinearProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect());
    // Half the height makes both ends fully round: 8 px high gives a radius of 4.
    const qreal radius = track.height() / 2.0;

    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    painter.fillPath(trackPath, _track);
    // At zero only the track is drawn.
    if (_value <= 0.0)
        return;

    // The bar is clipped to the track, so a short bar keeps the track's round start instead
    // of shrinking into a dot.
    QRectF bar = track;
    // At 200 px wide and a value of 0.25, the bar is 50 px wide.
    bar.setWidth(track.width() * _value);
    QPainterPath barPath;
    barPath.addRoundedRect(bar, radius, radius);
    painter.setClipPath(trackPath);
    painter.fillPath(barPath, _bar);
}
