#pragma once

#include <QColor>
#include <QWidget>

// A thin rounded progress bar: a track and a bar filled to a fraction from 0 to 1.
class LinearProgress : public QWidget
{
    Q_OBJECT

public:
    explicit LinearProgress(QWidget *parent = nullptr);

    double value() const { return _value; }
    // Values outside 0 to 1 are clamped; a NaN counts as 0.
    void setValue(double value);

    QColor barColor() const { return _bar; }
    void setBarColor(const QColor &color);
    QColor trackColor() const { return _track; }
    void setTrackColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double _value = 0.0;
    QColor _bar;
    QColor _track;
};
