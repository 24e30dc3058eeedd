#include "slider_row.h"

#include "style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

SliderRow::SliderRow(const QString &label, int minimum, int maximum, ValuePlacement placement,
                     QWidget *parent)
    : QWidget(parent), _label(label), _placement(placement), _value(minimum)
{
    _labelText = new QLabel(this);
    _labelText->setTextFormat(Qt::PlainText);
    Style::setTextStyle(_labelText, Style::TextStyle::Body);
    _labelText->setText(label);

    _slider = new QSlider(Qt::Horizontal, this);
    _slider->setRange(minimum, maximum);
    // Whole steps only: each division is one value.
    _slider->setSingleStep(1);
    _slider->setPageStep(1);
    _slider->setAccessibleName(label);
    _slider->setCursor(Qt::PointingHandCursor);
    connect(_slider, &QSlider::valueChanged, this, &SliderRow::_moved);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (placement == ValuePlacement::Trailing) {
        _valueText = new QLabel(this);
        _valueText->setTextFormat(Qt::PlainText);
        // The heading style takes the accent of the page.
        Style::setTextStyle(_valueText, Style::TextStyle::Heading);
        auto *top = new QHBoxLayout;
        top->setContentsMargins(0, 0, 0, 0);
        top->addWidget(_labelText, 1);
        top->addWidget(_valueText);
        column->addLayout(top);
    } else {
        column->addWidget(_labelText);
    }
    column->addWidget(_slider);
    _showValue();
}

void SliderRow::setValue(std::int64_t value)
{
    _value = value;
    const QSignalBlocker blocker(_slider);
    _slider->setValue(int(std::clamp<std::int64_t>(value, _slider->minimum(), _slider->maximum())));
    _showValue();
}

QString SliderRow::valueText() const
{
    return QString::number(_value);
}

void SliderRow::_moved(int position)
{
    _value = position;
    _showValue();
    // The value indicator of a Material slider: above the handle while it is being moved.
    if (_slider->isSliderDown() || _slider->hasFocus()) {
        QStyleOptionSlider option;
        option.initFrom(_slider);
        option.orientation = Qt::Horizontal;
        option.minimum = _slider->minimum();
        option.maximum = _slider->maximum();
        option.sliderPosition = position;
        option.sliderValue = position;
        const QRect handle = _slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                              QStyle::SC_SliderHandle, _slider);
        QToolTip::showText(_slider->mapToGlobal(handle.center() - QPoint(0, handle.height())),
                           valueText(), _slider);
    }
    Q_EMIT valueChanged(_value);
}

void SliderRow::_showValue()
{
    if (_valueText)
        _valueText->setText(valueText());
    else
        _labelText->setText(_label + valueText());
    _slider->setToolTip(valueText());
}
