/*
 * Implements a QLayout that owns its items in a list and wraps them into rows. The same _arrange
 * pass answers heightForWidth without placing anything and, from setGeometry, places each row,
 * aligned left or right, with its items centred vertically. _itemSize narrows an item that is
 * wider than the row, so that it needs no more than the row's width, down to its widget's minimum.
 */
#include "flow_layout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing,
                       Qt::Alignment alignment)
    : QLayout(parent), _horizontalSpacing(horizontalSpacing), _verticalSpacing(verticalSpacing),
      _alignment(alignment)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items, so each one taken out is deleted.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    _items.append(item);
}

int FlowLayout::count() const
{
    return static_cast<int>(_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    // Claims no extra space in either direction; the height comes from heightForWidth.
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // Height 0 is enough here: only the width matters when nothing is placed.
    return _arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::_itemSize(const QLayoutItem *item, int rowWidth)
{
    QSize size = item->sizeHint();
    if (size.width() > rowWidth) {
        const QWidget *widget = item->widget();
        const int least = widget ? widget->minimumSizeHint().width() : size.width();
        // Example: hint 300 in a 200 row becomes 200 when the widget's minimum is 120, but 250
        // when its minimum is 250, which still overflows.
        size.setWidth(std::max(rowWidth, least));
    }
    return size;
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : _items) {
        if (const QWidget *widget = item->widget())
            size = size.expandedTo(widget->minimumSizeHint().boundedTo(item->sizeHint()));
        else
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One row of everything: what the layout would like when nothing has to wrap.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : _items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += (width > 0 ? _horizontalSpacing : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    _arrange(rect, true);
}

int FlowLayout::_arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const auto placeRow = [&](qsizetype first, qsizetype end, int rowWidth, int y, int rowHeight) {
        // For right alignment the row starts so that its last item ends at the area's right edge.
        // QRect::right is inclusive, hence the plus one.
        int x = _alignment & Qt::AlignRight ? area.right() + 1 - rowWidth : area.left();
        for (qsizetype i = first; i < end; ++i) {
            QLayoutItem *item = _items.at(i);
            if (item->isEmpty())
                continue;
            const QSize hint = _itemSize(item, area.width());
            // Items of a row share its middle line.
            item->setGeometry(QRect(QPoint(x, y + (rowHeight - hint.height()) / 2), hint));
            x += hint.width() + _horizontalSpacing;
        }
    };

    int y = area.top();
    int rowWidth = 0;
    int rowHeight = 0;
    qsizetype rowStart = 0;
    for (qsizetype i = 0; i < _items.size(); ++i) {
        const QLayoutItem *item = _items.at(i);
        if (item->isEmpty())
            continue;
        const QSize hint = _itemSize(item, area.width());
        const int needed =
            rowWidth > 0 ? rowWidth + _horizontalSpacing + hint.width() : hint.width();
        // The first item of a row is never wrapped, so an item wider than the row still gets a row
        // of its own.
        if (rowWidth > 0 && needed > area.width()) {
            if (apply)
                placeRow(rowStart, i, rowWidth, y, rowHeight);
            y += rowHeight + _verticalSpacing;
            rowStart = i;
            rowWidth = hint.width();
            rowHeight = hint.height();
        } else {
            rowWidth = needed;
            rowHeight = std::max(rowHeight, hint.height());
        }
    }
    if (apply)
        placeRow(rowStart, _items.size(), rowWidth, y, rowHeight);
    const QMargins m = contentsMargins();
    // Example: width 100, three items 40 wide, spacing 8: 40, then 88, then 128 overflows, giving
    // rows of two items and one. The height counts both margins, and with no visible items it is
    // the margins alone.
    return rowWidth > 0 ? y + rowHeight - rect.top() + m.bottom() : m.top() + m.bottom();
}
