/*
 * A labelled whole-number slider that keeps its own 64-bit value apart from the slider's int
 * position. setValue stores the value and moves the slider silently to the clamped position. A
 * move by the user reaches _moved, which replaces the value, refreshes the text, shows a bubble
 * with the value over the handle and emits valueChanged. The value appears in its own label at the
 * end of the row, or directly after the label text.
 */
#include "slider_row.h"

#include "style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace {

// Pixels between the bubble's bottom edge and the handle's top edge.
constexpr int bubbleGap = 2;
// How long the bubble stays after a keyboard move; each further move restarts the timer.
constexpr std::chrono::milliseconds bubbleTime{1500};

} // namespace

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

    _bubble = new QLabel(this);
    _bubble->setObjectName(QStringLiteral("sliderValueBubble"));
    _bubble->setTextFormat(Qt::PlainText);
    _bubble->setAlignment(Qt::AlignCenter);
    // The bubble ignores the mouse and never takes focus, so presses over it still reach the
    // slider below.
    _bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
    _bubble->setFocusPolicy(Qt::NoFocus);
    _bubble->hide();
    _bubbleTimer = new QTimer(this);
    _bubbleTimer->setSingleShot(true);
    _bubbleTimer->setInterval(bubbleTime);
    connect(_bubbleTimer, &QTimer::timeout, _bubble, &QWidget::hide);
    // Shown while the handle is held; after a key it stays a moment.
    connect(_slider, &QSlider::sliderReleased, _bubble, &QWidget::hide);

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
    // _value starts at minimum, so until setValue the row shows the minimum.
    _showValue();
}

void SliderRow::setValue(std::int64_t value)
{
    _value = value;
    // The blocker keeps _moved from running, so the clamped position never overwrites _value and
    // no valueChanged goes out.
    const QSignalBlocker blocker(_slider);
    // With a range of 0 to 10 and a value of 25, the slider rests at 10 while _value and the text
    // stay at 25.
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
    // The value indicator of a Material slider, over the handle while it is being moved.
    if (_slider->isSliderDown() || _slider->hasFocus())
        _showBubble();
    Q_EMIT valueChanged(_value);
}

void SliderRow::_showBubble()
{
    QStyleOptionSlider option;
    option.initFrom(_slider);
    option.orientation = Qt::Horizontal;
    option.minimum = _slider->minimum();
    option.maximum = _slider->maximum();
    option.sliderPosition = _slider->sliderPosition();
    option.sliderValue = _slider->value();
    const QRect handle = _slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                          QStyle::SC_SliderHandle, _slider);
    _bubble->setText(valueText());
    _bubble->adjustSize();
    // Inside the row, above the handle: over the row's own label, never over the next row
    // and never past the row's ends, which lie inside the dialog or page.
    const QPoint centre = _slider->mapTo(this, handle.center());
    const QPoint top = _slider->mapTo(this, handle.topLeft());
    // Centres the bubble on the handle, clamped to the row: with a row 300 wide and a bubble 40
    // wide, a handle centre at 10 gives 0 instead of -10, and a centre at 295 gives 260 instead of
    // 275.
    const int x = std::clamp(centre.x() - _bubble->width() / 2, 0,
                             std::max(0, width() - _bubble->width()));
    // Clamped at 0, so when there is too little room above the handle the bubble sits at the row's
    // top edge.
    const int y = std::max(0, top.y() - bubbleGap - _bubble->height());
    _bubble->move(x, y);
    _bubble->show();
    _bubble->raise();
    _bubbleTimer->start();
}

void SliderRow::_showValue()
{
    // AfterLabel has no value label, so the value is appended straight to the stored label text,
    // for example "Volume: " and 5 give "Volume: 5".
    if (_valueText)
        _valueText->setText(valueText());
    else
        _labelText->setText(_label + valueText());
}
