#pragma once

#include <QColor>
#include <QWidget>

// A small rounded tag: short text in a colour on a light fill of its own. Given less width than
// its text needs (a flow of chips narrower than a long name), it cuts the text with "…" and
// shows the whole of it in its tooltip; a text made of a name between fixed words is cut in
// the name.
class Chip : public QWidget
{
    Q_OBJECT

public:
    explicit Chip(QWidget *parent = nullptr);

    QString text() const { return _before + _name + _after; }
    void setText(const QString &text);
    void setText(const QString &before, const QString &name, const QString &after);
    // What the chip shows of its text at its width.
    QString shownText() const { return _shown; }
    QColor textColor() const { return _foreground; }
    void setColors(const QColor &foreground, const QColor &fill);
    // A thin edge around the fill; an invalid colour draws none.
    void setBorder(const QColor &border);

    QSize sizeHint() const override;
    // Room for the ellipsis; layouts that keep the chip at a fixed size use the size hint.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _elide();

    QString _before;
    QString _name;
    QString _after;
    QString _shown;
    QColor _foreground;
    QColor _fill;
    QColor _border;
};
