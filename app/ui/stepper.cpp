/*
 * Builds the Stepper: two hand-painted StepButtons on either side of a value label, with an
 * optional caption under the value, all in one row. Button clicks are forwarded unchanged as
 * decreaseRequested and increaseRequested. setState is the only place that changes the value, its
 * colour, the caption and which buttons are enabled. The getters read back what setState last
 * stored.
 */
#include "stepper.h"

#include "material_icons.h"
#include "style.h"
#include "theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int buttonSide = 28;
constexpr int buttonRadius = 6;
constexpr int signSize = 18;
constexpr int valueWidth = 36;

// A square button painted by hand: the style sheet's round tool buttons do not fit here.
class StepButton : public QAbstractButton
{
public:
    // The sign pixmap is made once, here, in the on-dark text colour. It never changes with the
    // enabled state; only the fill painted behind it does.
    StepButton(char16_t glyph, const QColor &accent, const QString &name, QWidget *parent)
        : QAbstractButton(parent), _accent(accent)
    {
        setFixedSize(buttonSide, buttonSide);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(name);
        setToolTip(name);
        _sign = MaterialIcons::pixmap(glyph, theme::color(theme::textOnDark), signSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A disabled button takes the theme's disabled fill whatever its accent. An enabled one is
        // drawn 20% darker while it is held down.
        QColor fill = isEnabled() ? _accent : theme::color(theme::disabledFill);
        if (isEnabled() && isDown())
            fill = fill.darker(120);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // The shape is inset by one pixel on each side, so that the 1.5-pixel focus outline drawn
        // on the same rectangle is not clipped at the widget's edge.
        const QRectF body = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.drawRoundedRect(body, buttonRadius, buttonRadius);
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(theme::color(theme::textPrimary), 1.5));
            painter.drawRoundedRect(body, buttonRadius, buttonRadius);
        }
        // This centres the sign: (28 - 18) / 2 gives 5 pixels from the top-left on each axis.
        const qreal offset = (buttonSide - signSize) / 2.0;
        painter.drawPixmap(QPointF(offset, offset), _sign);
    }

private:
    QColor _accent;
    QPixmap _sign;
};

} // namespace

Stepper::Stepper(const QColor &accent, QWidget *parent) : QWidget(parent)
{
    _minus = new StepButton(icons::remove, accent, tr("Fewer"), this);
    _minus->setObjectName(QStringLiteral("minusButton"));
    connect(_minus, &QAbstractButton::clicked, this, &Stepper::decreaseRequested);
    _plus = new StepButton(icons::add, accent, tr("More"), this);
    _plus->setObjectName(QStringLiteral("plusButton"));
    connect(_plus, &QAbstractButton::clicked, this, &Stepper::increaseRequested);

    _value = new QLabel(this);
    _value->setObjectName(QStringLiteral("stepperValue"));
    _value->setTextFormat(Qt::PlainText);
    _value->setAlignment(Qt::AlignCenter);
    _value->setMinimumWidth(valueWidth);
    Style::setTextStyle(_value, Style::TextStyle::Title);
    _caption = new QLabel(this);
    _caption->setTextFormat(Qt::PlainText);
    _caption->setAlignment(Qt::AlignCenter);
    Style::setTextStyle(_caption, Style::TextStyle::Caption);
    // The caption starts hidden and appears only when setState is given a non-empty caption.
    _caption->hide();
    auto *middle = new QVBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(_value);
    middle->addWidget(_caption);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(_minus);
    row->addLayout(middle);
    row->addWidget(_plus);
}

void Stepper::setState(const QString &valueText, const QColor &valueColour, bool canDecrease,
                       bool canIncrease, const QString &caption)
{
    _value->setText(valueText);
    _valueColour = valueColour;
    // The colour is stored as well as applied, so valueColor returns exactly the colour that was
    // passed in.
    Style::setTextColor(_value, valueColour);
    _caption->setText(caption);
    _caption->setVisible(!caption.isEmpty());
    _minus->setEnabled(canDecrease);
    _plus->setEnabled(canIncrease);
    // paintEvent chooses the fill from isEnabled, so both buttons are asked to repaint with their
    // new state.
    _minus->update();
    _plus->update();
}

QString Stepper::valueText() const
{
    return _value->text();
}

QString Stepper::caption() const
{
    return _caption->text();
}
