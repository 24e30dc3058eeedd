#include "material_icons.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>

bool MaterialIcons::load(const QString &fontsDir)
{
    const QString path = QDir(fontsDir).filePath(QString::fromLatin1(fileName));
    if (QFile::exists(path))
        QFontDatabase::addApplicationFont(path);
    return isAvailable();
}

bool MaterialIcons::isAvailable()
{
    return QFontDatabase::families().contains(QString::fromLatin1(family));
}

QPixmap MaterialIcons::pixmap(char16_t glyph, const QColor &color, int size, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    if (!isAvailable())
        return pixmap;
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(size);
    // Icon fonts must not fall back: a missing glyph would show another font's letter.
    font.setStyleStrategy(QFont::NoFontMerging);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QString(QChar(glyph)));
    return pixmap;
}

QIcon MaterialIcons::icon(char16_t glyph, const QColor &color, int size)
{
    QIcon icon(pixmap(glyph, color, size));
    // Disabled icons fade the same way as disabled text.
    QColor faded = color;
    faded.setAlphaF(0.38f);
    icon.addPixmap(pixmap(glyph, faded, size), QIcon::Disabled);
    return icon;
}
