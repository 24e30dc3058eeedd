#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;
class QSlider;
class QTimer;

// A labelled whole-number slider. The row keeps the value it was given even when that lies
// outside the slider's range (stored data can hold such a value): the slider then rests at
// its nearest end, and only moving it replaces the value. The slider takes the accent of the
// page it sits on.
class SliderRow : public QWidget
{
    Q_OBJECT

public:
    enum class ValuePlacement
    {
        Trailing, // the label at the start, the value as a bold number at the end
        AfterLabel // one line: the label directly followed by the value
    };

    SliderRow(const QString &label, int minimum, int maximum, ValuePlacement placement,
              QWidget *parent = nullptr);

    std::int64_t value() const { return _value; }
    // Sets the value without a valueChanged signal.
    void setValue(std::int64_t value);

    QSlider *slider() const { return _slider; }
    // The value shown over the handle while it moves; a child of the row, hidden otherwise.
    QLabel *valueBubble() const { return _bubble; }
    QString label() const { return _label; }
    // What the row shows for the value.
    QString valueText() const;

Q_SIGNALS:
    // Only when the user moves the slider.
    void valueChanged(std::int64_t value);

private:
    void _moved(int position);
    void _showValue();
    void _showBubble();

    QString _label;
    ValuePlacement _placement;
    std::int64_t _value = 0;
    QLabel *_labelText = nullptr;
    QLabel *_valueText = nullptr;
    QSlider *_slider = nullptr;
    QLabel *_bubble = nullptr;
    QTimer *_bubbleTimer = nullptr;
    bool _settingPosition = false;
};
