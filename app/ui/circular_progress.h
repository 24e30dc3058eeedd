#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// The spinning ring shown while something is busy: on the navy waiting page, and small and
// white inside a button in place of its label.
class CircularProgress : public QWidget
{
    Q_OBJECT

public:
    explicit CircularProgress(int diameter = 36, QWidget *parent = nullptr);

    QColor color() const { return _color; }
    void setColor(const QColor &color);
    int diameter() const { return _diameter; }
    // Where the ring's arc starts, in degrees; it turns only while the widget is shown.
    qreal rotation() const { return _rotation; }
    bool isSpinning() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int _diameter;
    QColor _color;
    qreal _rotation = 0;
    QVariantAnimation *_spin = nullptr;
};
