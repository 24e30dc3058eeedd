/*
 * Loads an icon font and draws single glyphs from it as pixmaps and icons. pixmap fills the glyph
 * and caches the result in QPixmapCache. outlinePixmap builds the glyph's path and keeps only a
 * band inside its edges, and it is drawn fresh on each call. Both return a transparent pixmap when
 * the font family is missing. icon and outlineIcon wrap the two pixmap methods and add a faded
 * Disabled form through withFadedForm.
 */
#include "material_icons.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmapCache>

#include <functional>

namespace {

QFont glyphFont(int size)
{
    QFont font(QString::fromLatin1(MaterialIcons::family));
    font.setPixelSize(size);
    // Icon fonts must not fall back: a missing glyph would show another font's letter.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QIcon withFadedForm(const std::function<QPixmap(const QColor &)> &draw, const QColor &color)
{
    QIcon icon(draw(color));
    // Disabled icons fade the same way as disabled text.
    QColor faded = color;
    // setAlphaF replaces the alpha rather than scaling it, so a colour that is already half
    // transparent also ends up at 0.38.
    faded.setAlphaF(0.38f);
    icon.addPixmap(draw(faded), QIcon::Disabled);
    return icon;
}

} // namespace

bool MaterialIcons::load(const QString &fontsDir)
{
    const QString path = QDir(fontsDir).filePath(QString::fromLatin1(fileName));
    if (QFile::exists(path))
        QFontDatabase::addApplicationFont(path);
    // This is true even when the file is absent, as long as the family is already installed.
    return isAvailable();
}

bool MaterialIcons::isAvailable()
{
    return QFontDatabase::families().contains(QString::fromLatin1(family));
}

QPixmap MaterialIcons::pixmap(char16_t glyph, const QColor &color, int size, qreal devicePixelRatio)
{
    // Lists draw the same few glyphs on every row; each is rendered once.
    const QString key = QStringLiteral("brevanto-icon-%1-%2-%3-%4")
                            .arg(int(glyph))
                            .arg(color.rgba())
                            .arg(size)
                            .arg(devicePixelRatio);
    // When the font is missing, the cache is skipped and nothing is stored, so the glyph renders
    // properly once the font loads.
    if (QPixmap cached; isAvailable() && QPixmapCache::find(key, &cached))
        return cached;
    // The pixmap is sized in physical pixels and painted in logical ones: size 24 at ratio 2 gives
    // 48 by 48 pixels.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    if (!isAvailable())
        return pixmap;
    const QFont font = glyphFont(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QString(QChar(glyph)));
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap MaterialIcons::outlinePixmap(char16_t glyph, const QColor &color, int size,
                                     qreal devicePixelRatio, qreal band)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    if (!isAvailable())
        return pixmap;
    QFont font = glyphFont(size);
    const QString text{QChar(glyph)};
    // The glyph's shape, placed as drawText would centre it.
    QPainterPath shape;
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(text);
    // The baseline is the ascent below the top of a line box that is centred vertically, which
    // matches AlignCenter.
    shape.addText(
        QPointF((size - advance) / 2.0, (size - metrics.height()) / 2.0 + metrics.ascent()), font,
        text);
    // Inside the shape and within band of its edges: the outer rim and the rims of its holes.
    QPainterPathStroker stroker;
    // The stroke spreads band to each side of every edge, and intersecting it with the shape keeps
    // only the inner half, so band 1.5 gives a stroke of 3 and a rim 1.5 wide.
    stroker.setWidth(2 * band);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath outline = shape.intersected(stroker.createStroke(shape));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline, color);
    return pixmap;
}

QIcon MaterialIcons::outlineIcon(char16_t glyph, const QColor &color, int size)
{
    return withFadedForm([&](const QColor &c) { return outlinePixmap(glyph, c, size); }, color);
}

QIcon MaterialIcons::icon(char16_t glyph, const QColor &color, int size)
{
    return withFadedForm([&](const QColor &c) { return pixmap(glyph, c, size); }, color);
}
