/*
 * Draws a 270-degree arc and turns it with a looping QVariantAnimation that runs from 0 to 360
 * once a second. Each value is stored in _rotation and triggers a repaint. The animation runs only
 * between showEvent and hideEvent.
 */
#include "circular_progress.h"

#include "theme.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int turnMilliseconds = 1000;
constexpr int arcDegrees = 270;

} // namespace

CircularProgress::CircularProgress(int diameter, QWidget *parent)
    : QWidget(parent), _diameter(diameter), _color(theme::color(theme::navy))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _spin = new QVariantAnimation(this);
    _spin->setStartValue(0.0);
    _spin->setEndValue(360.0);
    _spin->setDuration(turnMilliseconds);
    // A loop count of -1 repeats until the animation is stopped.
    _spin->setLoopCount(-1);
    connect(_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _rotation = value.toReal();
        update();
    });
}

void CircularProgress::setColor(const QColor &color)
{
    _color = color;
    update();
}

bool CircularProgress::isSpinning() const
{
    return _spin->state() == QAbstractAnimation::Running;
}

QSize CircularProgress::sizeHint() const
{
    return {_diameter, _diameter};
}

void CircularProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring fits the largest centred square, so a widget stretched past its diameter still
    // draws it round.
    const qreal side = std::min(width(), height());
    // The stroke is a ninth of the side, but at least 2: 4 pixels for the default 36, and 2 for
    // any side of 18 or less.
    const qreal stroke = std::max<qreal>(2.0, side / 9.0);
    // Shrunk by one stroke, so half the pen on each side stays inside the square; for 36 the ring
    // is 32 across.
    QRectF ring(0, 0, side - stroke, side - stroke);
    ring.moveCenter(QRectF(rect()).center());
    painter.setPen(QPen(_color, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts angles anticlockwise in sixteenths of a degree; the ring turns clockwise.
    painter.drawArc(ring, static_cast<int>(-_rotation * 16), arcDegrees * 16);
}

void CircularProgress::showEvent(QShowEvent *event)
{
    _spin->start();
    QWidget::showEvent(event);
}

void CircularProgress::hideEvent(QHideEvent *event)
{
    // A hidden spinner costs nothing: no timer keeps waking the UI thread for it.
    _spin->stop();
    QWidget::hideEvent(event);
}
