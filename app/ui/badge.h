#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QFont;

// The small painted marks at the start of list rows and next to subject names: a letter or an
// icon on a filled circle or rounded square, and plain colour dots.
namespace badge {

enum class Shape
{
    Circle,
    RoundedSquare
};

inline constexpr int size = 44;

// The first character of a name in upper case, a whole one even outside the basic plane; "?"
// for an empty name, which only stored data can hold.
QString initialOf(const QString &name);

// letter in bold white on fill.
QPixmap letter(const QString &letter, const QColor &fill, Shape shape, const QFont &base,
               int side = size);
// glyph in foreground on fill.
QPixmap icon(char16_t glyph, const QColor &fill, const QColor &foreground, Shape shape,
             int side = size);
QPixmap dot(const QColor &colour, int diameter);

} // namespace badge
