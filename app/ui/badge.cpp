/*
 * Paints badges into transparent pixmaps at twice their logical size with a device pixel ratio of
 * 2, so they stay sharp on dense screens. Every badge starts in shapeOn, which opens the caller's
 * painter on a new pixmap and fills the circle or rounded square. letter, icon and dot then draw
 * on top and end that painter before returning.
 */
#include "badge.h"

#include "material_icons.h"
#include "theme.h"

#include <QFont>
#include <QPainter>

namespace badge {
namespace {

constexpr qreal pixmapScale = 2.0;

// Paints the filled shape; the caller draws what it holds and ends the painter.
QPixmap shapeOn(QPainter &painter, const QColor &fill, Shape shape, int side)
{
    // For side 44 the pixmap holds 88×88 pixels but lays out as 44×44.
    QPixmap pixmap(QSize(side, side) * pixmapScale);
    pixmap.setDevicePixelRatio(pixmapScale);
    pixmap.fill(Qt::transparent);
    painter.begin(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const QRectF area(0, 0, side, side);
    if (shape == Shape::Circle)
        painter.drawEllipse(area);
    else
        painter.drawRoundedRect(area, theme::fieldRadius, theme::fieldRadius);
    return pixmap;
}

} // namespace

QString initialOf(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A high surrogate starts a pair, so taking two code units keeps a character outside the basic
    // plane whole. A lone high surrogate at the very end keeps length 1.
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

QPixmap letter(const QString &letter, const QColor &fill, Shape shape, const QFont &base, int side)
{
    QPainter painter;
    QPixmap pixmap = shapeOn(painter, fill, shape, side);
    QFont font = base;
    // For the default side of 44 the letter is 17 pixels (88 / 5 in integer division).
    font.setPixelSize(side * 2 / 5);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(theme::color(theme::textOnDark));
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, letter);
    painter.end();
    return pixmap;
}

QPixmap icon(char16_t glyph, const QColor &fill, const QColor &foreground, Shape shape, int side)
{
    QPainter painter;
    QPixmap pixmap = shapeOn(painter, fill, shape, side);
    // For side 44 the glyph is 26 pixels (132 / 5) and sits 9 pixels in from each edge.
    const int glyphSize = side * 3 / 5;
    const qreal offset = (side - glyphSize) / 2.0;
    painter.drawPixmap(QPointF(offset, offset),
                       MaterialIcons::pixmap(glyph, foreground, glyphSize, pixmapScale));
    painter.end();
    return pixmap;
}

QPixmap dot(const QColor &colour, int diameter)
{
    QPainter painter;
    QPixmap pixmap = shapeOn(painter, colour, Shape::Circle, diameter);
    // A dot has nothing inside it, so the painter ends straight after the fill.
    painter.end();
    return pixmap;
}

} // namespace badge
