#pragma once

#include <QColor>
#include <QLabel>

// A filled circle holding one letter in white bold, such as a user's or a list entry's initial.
class LetterAvatar : public QLabel
{
    Q_OBJECT

public:
    LetterAvatar(const QString &letter, const QColor &fill, int diameter = 40,
                 QWidget *parent = nullptr);

    QString letter() const { return _letter; }
    QColor fillColor() const { return _fill; }

    // The first character of text in upper case (a whole one outside the basic plane too), or
    // fallback when text is empty.
    static QString initialOf(const QString &text, const QString &fallback);

private:
    QString _letter;
    QColor _fill;
};
