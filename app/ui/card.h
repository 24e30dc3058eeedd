#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// The app's card: a white rounded rectangle (radius 14) lifted by a soft shadow, with an
// optional bold title above its content. A clickable card is one tap target and says so with
// a hover tint.
class Card : public QWidget
{
    Q_OBJECT

public:
    explicit Card(QWidget *parent = nullptr);
    explicit Card(const QString &title, QWidget *parent = nullptr);

    // Room kept around the rounded rectangle for its shadow.
    static constexpr QMargins shadowMargins{3, 3, 3, 6};

    QString title() const;
    void setTitle(const QString &title);

    // Where the card's content goes, inside the padding and below the title.
    QVBoxLayout *contentLayout() const { return _content; }

    QColor fillColor() const { return _fill; }
    void setFillColor(const QColor &color);

    bool isClickable() const { return _clickable; }
    void setClickable(bool clickable);

    // The rectangle that the card's fill covers, in the card's own coordinates.
    QRect cardRect() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor _fill;
    QLabel *_title = nullptr;
    QVBoxLayout *_content = nullptr;
    bool _clickable = false;
    bool _hovered = false;
    bool _pressed = false;
};
