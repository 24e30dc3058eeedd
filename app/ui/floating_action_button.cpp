/*
 * Paints a pill-shaped button with an icon, a label and a hand-drawn shadow, and keeps it at its
 * parent's bottom right corner. The constructor installs an event filter on the parent. Through
 * it, each parent resize or show moves the button, and each child added to the parent raises it
 * again. The hover flag set by enter and leave events chooses the fill colour when it paints.
 */
#include "floating_action_button.h"

#include "material_icons.h"
#include "theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int fabHeight = 56;
constexpr int margin = 16;
constexpr int glyphSize = 24;
constexpr int radius = 16;
constexpr int sidePadding = 20;
constexpr int iconGap = 12;
// Room around the pill for its shadow.
constexpr QMargins shadowRoom{4, 2, 4, 8};
} // namespace

FloatingActionButton::FloatingActionButton(char16_t glyph, const QString &label,
                                           const QColor &accent, QWidget *parent)
    : QAbstractButton(parent), _accent(accent)
{
    setText(label);
    setAccessibleName(label);
    _icon = MaterialIcons::pixmap(glyph, theme::color(theme::textOnDark), glyphSize);
    QFont bold = font();
    bold.setPixelSize(theme::bodyFontPixels);
    bold.setWeight(QFont::DemiBold);
    setFont(bold);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Sizing comes before placing, because _place subtracts the button's own width and height from
    // the parent's.
    resize(sizeHint());
    // parent must be non-null here: it is dereferenced directly.
    parent->installEventFilter(this);
    _place();
    raise();
}

QSize FloatingActionButton::sizeHint() const
{
    const int width = sidePadding + glyphSize + iconGap + fontMetrics().horizontalAdvance(text()) +
                      sidePadding;
    // Example: a label 60 pixels wide gives 20 + 24 + 12 + 60 + 20 = 136, and the shadow room
    // grows that to 144 by 66.
    return QSize(width, fabHeight).grownBy(shadowRoom);
}

bool FloatingActionButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        _place();
    if (watched == parent() && event->type() == QEvent::ChildAdded)
        raise();
    return QAbstractButton::eventFilter(watched, event);
}

void FloatingActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect().marginsRemoved(shadowRoom));

    // A soft shadow: widening translucent layers that sit a little low.
    painter.setPen(Qt::NoPen);
    // Four layers of alpha 14, each one pixel wider and 2 pixels lower than the pill, overlap so
    // the shadow is darkest next to the pill's edge.
    for (int i = 1; i <= 4; ++i) {
        painter.setBrush(QColor(0, 0, 0, 14));
        const qreal grow = i;
        painter.drawRoundedRect(pill.adjusted(-grow, -grow + 2, grow, grow + 2), radius + grow,
                                radius + grow);
    }

    QColor fill = _accent;
    // Pressed takes precedence over hover.
    if (isDown())
        fill = fill.darker(115);
    else if (_hovered)
        fill = fill.lighter(110);
    QPainterPath path;
    path.addRoundedRect(pill, radius, radius);
    painter.fillPath(path, fill);
    if (hasFocus()) {
        painter.setPen(QPen(theme::withOpacity(theme::textOnDark, 0.8), 2));
        // The focus ring is drawn 3 pixels inside the pill, with the radius reduced to match.
        painter.drawRoundedRect(pill.adjusted(3, 3, -3, -3), radius - 3, radius - 3);
    }

    const qreal iconX = pill.left() + sidePadding;
    painter.drawPixmap(QPointF(iconX, pill.center().y() - glyphSize / 2.0), _icon);
    painter.setPen(theme::color(theme::textOnDark));
    painter.setFont(font());
    const QRectF label(iconX + glyphSize + iconGap, pill.top(),
                       pill.right() - sidePadding - (iconX + glyphSize + iconGap), pill.height());
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, text());
}

void FloatingActionButton::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FloatingActionButton::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void FloatingActionButton::_place()
{
    const QWidget *host = parentWidget();
    resize(sizeHint());
    // The pill, not its shadow, keeps the margin from the corner.
    move(host->width() - width() - margin + shadowRoom.right(),
         host->height() - height() - margin + shadowRoom.bottom());
}
