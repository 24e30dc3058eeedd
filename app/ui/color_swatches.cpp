/*
 * Lays the swatches out in a grid whose column count follows the widget's width. Each swatch sits
 * in a cell of its diameter plus an inset all round, with a gap between cells. swatchRect,
 * heightForWidth, painting, hit-testing and the arrow keys all go through _perRow, so they agree
 * at any width. _selected may lie outside the palette; markedSwatch turns that into -1, and the
 * keys then start from swatch 0. A choice by mouse or key goes through _choose, which stores,
 * repaints and emits indexChosen.
 */
#include "color_swatches.h"

#include "theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int diameter = 36;
constexpr int gap = 10;
constexpr int ringWidth = 3;
// Room around every swatch for the ring and the focus halo.
constexpr int inset = 4;
// A cell is 36 + 2 × 4 = 44 pixels.
constexpr int cell = diameter + 2 * inset;
} // namespace

ColorSwatches::ColorSwatches(QList<QColor> colours, QWidget *parent)
    : QWidget(parent), _colours(std::move(colours))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ColorSwatches::setSelectedIndex(std::int64_t index)
{
    _selected = index;
    update();
}

int ColorSwatches::markedSwatch() const
{
    return _selected >= 0 && _selected < count() ? int(_selected) : -1;
}

int ColorSwatches::_perRow(int width) const
{
    // Adding one gap accounts for the last cell, which has none after it. A width of 300 fits
    // five: (300 + 10) / 54 = 5. The result is never below one, even at width zero.
    return std::max(1, (width + gap) / (cell + gap));
}

QRect ColorSwatches::swatchRect(int index) const
{
    const int perRow = _perRow(width());
    const int row = index / perRow;
    // At five per row, index 7 sits in row 1, column 2, at x = 2 × 54 + 4 = 112 and y = 58.
    const int column = index % perRow;
    return QRect(column * (cell + gap) + inset, row * (cell + gap) + inset, diameter, diameter);
}

int ColorSwatches::heightForWidth(int width) const
{
    const int perRow = _perRow(width);
    // The row count rounds up: twelve swatches at five per row take three rows, 3 × 44 + 2 × 10 =
    // 152 pixels. An empty palette gives height 0.
    const int rows = (count() + perRow - 1) / perRow;
    return rows * cell + std::max(0, rows - 1) * gap;
}

QSize ColorSwatches::sizeHint() const
{
    // Two rows of six by default; a wider form lays them out in one.
    const int width = 6 * cell + 5 * gap;
    return {width, heightForWidth(width)};
}

QSize ColorSwatches::minimumSizeHint() const
{
    // The height follows the width through heightForWidth; a minimum taken from the narrowest
    // width would reserve a column of twelve rows.
    return {cell, cell};
}

void ColorSwatches::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int marked = markedSwatch();
    for (int i = 0; i < count(); ++i) {
        const QRectF swatch = swatchRect(i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_colours.at(i));
        painter.drawEllipse(swatch);
        if (i == marked) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(theme::color(theme::swatchSelectedBorder), ringWidth));
            const qreal half = ringWidth / 2.0;
            // Inset by half its width, so the 3-pixel ring stays within the swatch's edge.
            painter.drawEllipse(swatch.adjusted(half, half, -half, -half));
        }
    }
    if (hasFocus()) {
        // The halo shows which swatch the arrow keys move from.
        const QRectF at = swatchRect(std::max(marked, 0));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme::withOpacity(theme::navy, 0.45), 2));
        // Grown by inset - 1 = 3 pixels, so the halo sits in the room around the swatch, outside
        // the ring.
        painter.drawEllipse(at.adjusted(-inset + 1, -inset + 1, inset - 1, inset - 1));
    }
}

void ColorSwatches::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        for (int i = 0; i < count(); ++i) {
            const QRectF r = swatchRect(i);
            const QPointF d = event->position() - r.center();
            // The hit test uses the circle, not its square. Clicks in the corners or gaps choose
            // nothing and go on to QWidget.
            if (d.x() * d.x() + d.y() * d.y() <= (diameter / 2.0) * (diameter / 2.0)) {
                _choose(i);
                event->accept();
                return;
            }
        }
    }
    QWidget::mousePressEvent(event);
}

void ColorSwatches::keyPressEvent(QKeyEvent *event)
{
    const int from = std::max(markedSwatch(), 0);
    const int perRow = _perRow(width());
    int to = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        // Indexes run on across rows, so Left from a row's first swatch moves to the end of the
        // row above. Left at 0, or Up in the first row, gives a negative index that chooses
        // nothing.
        to = from - 1;
        break;
    case Qt::Key_Right:
        to = from + 1;
        break;
    case Qt::Key_Up:
        to = from - perRow;
        break;
    case Qt::Key_Down:
        to = from + perRow;
        break;
    case Qt::Key_Space:
        // Space chooses the current swatch again and emits indexChosen. With no marked swatch this
        // picks swatch 0.
        to = from;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (to >= 0 && to < count())
        _choose(to);
    // Accepted even when the move runs past either end, so an arrow key at an edge does not travel
    // to the parent.
    event->accept();
}

void ColorSwatches::focusInEvent(QFocusEvent *event)
{
    // Repaints so the halo appears with the focus; focusOutEvent does the same to clear it.
    update();
    QWidget::focusInEvent(event);
}

void ColorSwatches::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void ColorSwatches::_choose(int index)
{
    // Unlike setSelectedIndex, this emits indexChosen; only clicks and keys reach it.
    _selected = index;
    update();
    Q_EMIT indexChosen(index);
}
