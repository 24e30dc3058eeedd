#include "letter_avatar.h"

#include "theme.h"

#include <QPainter>

LetterAvatar::LetterAvatar(const QString &letter, const QColor &fill, int diameter, QWidget *parent)
    : QWidget(parent), _letter(letter), _fill(fill)
{
    setFixedSize(diameter, diameter);
    setAccessibleName(letter);
}

QString LetterAvatar::initialOf(const QString &text, const QString &fallback)
{
    if (text.isEmpty())
        return fallback;
    const qsizetype length = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(length).toUpper();
}

void LetterAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_fill);
    painter.drawEllipse(QRectF(rect()));
    QFont letterFont = font();
    letterFont.setPixelSize(height() * 9 / 20);
    letterFont.setBold(true);
    painter.setFont(letterFont);
    painter.setPen(theme::color(theme::textOnDark));
    painter.drawText(rect(), Qt::AlignCenter, _letter);
}
