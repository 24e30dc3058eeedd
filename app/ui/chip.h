#pragma once

#include <QColor>
#include <QWidget>

// A small rounded tag: short text in a colour on a light fill of its own.
class Chip : public QWidget
{
    Q_OBJECT

public:
    explicit Chip(QWidget *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    QColor textColor() const { return _foreground; }
    void setColors(const QColor &foreground, const QColor &fill);
    // A thin edge around the fill; an invalid colour draws none.
    void setBorder(const QColor &border);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    QColor _foreground;
    QColor _fill;
    QColor _border;
};
