#pragma once

#include <QColor>
#include <QWidget>

class QAbstractButton;
class QLabel;

// A small minus / value / plus control. The owner decides what the value reads, in which
// colour, and which of the two buttons may be pressed; the stepper only reports the presses.
// Its square buttons carry a white sign on the accent while enabled and on light grey while
// disabled, when they ignore presses.
class Stepper : public QWidget
{
    Q_OBJECT

public:
    explicit Stepper(const QColor &accent, QWidget *parent = nullptr);

    // caption is a small grey line under the value, or none when empty.
    void setState(const QString &valueText, const QColor &valueColour, bool canDecrease,
                  bool canIncrease, const QString &caption = {});

    QString valueText() const;
    QColor valueColor() const { return _valueColour; }
    QString caption() const;
    QAbstractButton *minusButton() const { return _minus; }
    QAbstractButton *plusButton() const { return _plus; }

Q_SIGNALS:
    void decreaseRequested();
    void increaseRequested();

private:
    QAbstractButton *_minus = nullptr;
    QAbstractButton *_plus = nullptr;
    QLabel *_value = nullptr;
    QLabel *_caption = nullptr;
    QColor _valueColour;
};
