/*
 * Paints the card itself (shadow, fill, hover or press tint, focus ring) and turns mouse and key
 * input into clicked when the card is clickable. The layout keeps shadowMargins plus the padding
 * around the title and content. cardRect removes only shadowMargins, so painting and hit-testing
 * use the same body rectangle. _clickable, _hovered and _pressed are the state paintEvent reads,
 * and every change to them calls update.
 */
#include "card.h"

#include "style.h"
#include "theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

Card::Card(QWidget *parent) : Card(QString(), parent) {}

Card::Card(const QString &title, QWidget *parent)
    : QWidget(parent), _fill(theme::color(theme::surface))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(shadowMargins + QMargins(theme::cardPadding, theme::cardPadding,
                                                       theme::cardPadding, theme::cardPadding));
    outer->setSpacing(12);

    _title = new QLabel(title, this);
    _title->setTextFormat(Qt::PlainText);
    _title->setWordWrap(true);
    Style::setTextStyle(_title, Style::TextStyle::Title);
    // Hidden when empty, so an untitled card has no blank line and spacing above its content; the
    // layout skips hidden widgets.
    _title->setVisible(!title.isEmpty());
    outer->addWidget(_title);

    _content = new QVBoxLayout;
    _content->setContentsMargins(0, 0, 0, 0);
    _content->setSpacing(8);
    outer->addLayout(_content);
}

QString Card::title() const
{
    return _title->text();
}

void Card::setTitle(const QString &title)
{
    _title->setText(title);
    _title->setVisible(!title.isEmpty());
}

void Card::setFillColor(const QColor &color)
{
    _fill = color;
    update();
}

void Card::setClickable(bool clickable)
{
    _clickable = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Only a clickable card takes tab focus, and so the keys that activate it.
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

QRect Card::cardRect() const
{
    return rect().marginsRemoved(shadowMargins);
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(cardRect());
    const qreal radius = theme::cardRadius;

    // Elevation 2 as a stack of faint, widening rounded rectangles that sit a little low: dark
    // where they all overlap next to the card and fading outwards, like a blurred shadow.
    painter.setPen(Qt::NoPen);
    // Each layer adds alpha 5. Where all six overlap next to the body they build up to about 29 of
    // 255, and the outer layers alone fade towards nothing.
    painter.setBrush(QColor(0, 0, 0, 5));
    constexpr int layers = 6;
    for (int i = 1; i <= layers; ++i) {
        // Narrow at the sides, so that a card's edge lines up with its neighbours.
        const qreal grow = i * 0.6;
        const qreal side = i * 0.4;
        // The sixth layer has grow 3.6 and side 2.4, so it reaches 2.6 above, 5.6 below and 2.4 to
        // each side of the body. That stays inside shadowMargins of 3, 3, 3, 6.
        const QRectF shadow = body.adjusted(-side, -grow + 1.0, side, grow + 2.0);
        // The radii grow with the layer, so each outline stays parallel to the body's rounded
        // corners.
        painter.drawRoundedRect(shadow, radius + side, radius + grow);
    }

    QPainterPath path;
    path.addRoundedRect(body, radius, radius);
    // The fill is drawn over the shadow, which hides the layers' build-up under the body.
    painter.fillPath(path, _fill);
    if (_clickable && (_hovered || _pressed))
        painter.fillPath(path, theme::withOpacity(theme::navy, _pressed ? 0.08 : 0.04));
    if (_clickable && hasFocus()) {
        painter.setPen(QPen(theme::withOpacity(theme::navy, 0.5), 2));
        // Inset by 1 with a matching radius, so the 2-pixel pen stays inside the body's edge.
        painter.drawRoundedRect(body.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
}

void Card::mousePressEvent(QMouseEvent *event)
{
    if (_clickable && event->button() == Qt::LeftButton) {
        _pressed = true;
        update();
        event->accept();
        return;
    }
    // Presses on a card that is not clickable go to QWidget, which passes them on to the parent.
    QWidget::mousePressEvent(event);
}

void Card::mouseReleaseEvent(QMouseEvent *event)
{
    if (_clickable && _pressed && event->button() == Qt::LeftButton) {
        _pressed = false;
        update();
        // A release outside the body, including over the shadow margin, clears the press without
        // emitting clicked.
        if (cardRect().contains(event->position().toPoint()))
            Q_EMIT clicked();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void Card::keyPressEvent(QKeyEvent *event)
{
    // Space, Return and keypad Enter all activate on the press itself, without waiting for a
    // release.
    const bool activates = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                           event->key() == Qt::Key_Enter;
    if (_clickable && activates) {
        Q_EMIT clicked();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Card::enterEvent(QEnterEvent *event)
{
    // Hover is tracked whatever the clickable state, but paintEvent only shows it on a clickable
    // card.
    _hovered = true;
    update();
    QWidget::enterEvent(event);
}

void Card::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QWidget::leaveEvent(event);
}
