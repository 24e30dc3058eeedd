/*
 * Shows one letter on a circle drawn by badge::letter at a fixed diameter, named for accessibility
 * by that letter.
 */
#include "letter_avatar.h"

#include "badge.h"

LetterAvatar::LetterAvatar(const QString &letter, const QColor &fill, int diameter, QWidget *parent)
    : QLabel(parent), _letter(letter), _fill(fill)
{
    setFixedSize(diameter, diameter);
    setPixmap(badge::letter(letter, fill, badge::Shape::Circle, font(), diameter));
    setAccessibleName(letter);
}

QString LetterAvatar::initialOf(const QString &text, const QString &fallback)
{
    // Empty text takes the fallback; any other goes to badge::initialOf.
    return text.isEmpty() ? fallback : badge::initialOf(text);
}
