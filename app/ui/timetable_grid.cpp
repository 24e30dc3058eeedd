/*
 * Paints a timetable on the scroll area's viewport by hand, without child widgets. setRows stores
 * the rows, and _layoutRows turns their heights into the running tops in _rowTops. Painting,
 * cellRect and the scroll ranges all come from those tops. The columns are one label column
 * followed by equal day columns. A leading header row and the label column stay in view while the
 * content scrolls, and the band heading the rows under the header sticks beneath it. With
 * setFitsHeight, the grid takes its full height and an enclosing scroll area moves it.
 */
#include "timetable_grid.h"

#include "theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int cellPadding = 6;
constexpr int badgePaddingX = 8;
constexpr int badgePaddingY = 3;
constexpr int badgeRadius = 6;
constexpr int detailGap = 4;
constexpr int outerRadius = 12;
constexpr int scrollStep = 24;

QFont sized(const QFont &base, int pixels, QFont::Weight weight)
{
    QFont f = base;
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

// The text broken into at most maxLines lines of width, the last one cut with an ellipsis
// when the text goes on.
QStringList wrapped(const QString &text, const QFont &font, int width, int maxLines)
{
    const QFontMetrics metrics(font);
    // A single allowed line, or text that already fits, takes the short path; elidedText returns
    // fitting text unchanged.
    if (maxLines <= 1 || metrics.horizontalAdvance(text) <= width)
        return {metrics.elidedText(text, Qt::ElideRight, width)};
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Once maxLines - 1 lines are kept, the rest of the text from this line on is joined into
        // one line and elided. For maxLines 2, that means one laid-out line, then the elided
        // remainder.
        if (lines.size() == maxLines - 1) {
            lines << metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight,
                                        width);
            break;
        }
        // Trimmed to drop the space the layout leaves at a line break.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void drawLines(QPainter &painter, const QRect &box, const QStringList &lines, Qt::Alignment align)
{
    const int lineHeight = painter.fontMetrics().height();
    const int total = lineHeight * static_cast<int>(lines.size());
    // The lines are centred as one block. Two 16-pixel lines in a 44-pixel box start (44 - 32) / 2
    // = 6 pixels down.
    int y = box.top() + (box.height() - total) / 2;
    for (const QString &line : lines) {
        painter.drawText(QRect(box.left(), y, box.width(), lineHeight),
                         (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

} // namespace

TimetableGrid::TimetableGrid(const TimetableGridLook &look, QWidget *parent)
    : QAbstractScrollArea(parent), _look(look)
{
    setObjectName(QStringLiteral("timetableGrid"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setSingleStep(scrollStep);
    verticalScrollBar()->setSingleStep(scrollStep);
}

void TimetableGrid::setRows(QList<TimetableGridRow> rows)
{
    // Equal rows return early, so the layout and the paint are not redone.
    if (rows == _rows)
        return;
    _rows = std::move(rows);
    _layoutRows();
    viewport()->update();
}

void TimetableGrid::setFitsHeight(bool fits)
{
    _fitsHeight = fits;
    // Fitting the height means no vertical bar and a fixed vertical size; _updateScrollBars then
    // fixes the height to the content.
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, fits ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    _updateScrollBars();
}

int TimetableGrid::_rowHeight(const TimetableGridRow &row) const
{
    switch (row.kind) {
    case TimetableGridRow::Kind::Header:
        return _look.headerHeight;
    case TimetableGridRow::Kind::Band:
        return _look.bandHeight;
    case TimetableGridRow::Kind::Period:
        break;
    }
    // Period rows, and any kind not listed above, take the ordinary row height.
    return _look.rowHeight;
}

void TimetableGrid::_layoutRows()
{
    // _rowTops holds one entry more than there are rows: each row's top, then the table's total
    // height. Rows of 40, 30 and 50 give 0, 40, 70 and 120.
    _rowTops.assign(1, 0);
    _columns = 0;
    for (const TimetableGridRow &row : std::as_const(_rows)) {
        _rowTops.push_back(_rowTops.back() + _rowHeight(row));
        // The column count is that of the widest row; a shorter row paints no day cells past its
        // own.
        _columns = std::max(_columns, static_cast<int>(row.cells.size()));
    }
    updateGeometry();
    _updateScrollBars();
}

int TimetableGrid::_columnX(int column) const
{
    // Column 0 is the label column, and day column c starts at labelColumnWidth + (c - 1) ×
    // dayColumnWidth. With widths 100 and 120, column 3 starts at 340, and _columnX(_columns) is
    // the table's width.
    return column == 0 ? 0 : _look.labelColumnWidth + (column - 1) * _look.dayColumnWidth;
}

int TimetableGrid::_columnWidth(int column) const
{
    return column == 0 ? _look.labelColumnWidth : _look.dayColumnWidth;
}

QSize TimetableGrid::contentSize() const
{
    if (_rows.isEmpty())
        return QSize(0, 0);
    // The margin is counted on both sides of the table.
    return QSize(_columnX(_columns) + 2 * _look.margin, _rowTops.back() + 2 * _look.margin);
}

QPoint TimetableGrid::_origin() const
{
    // Content coordinates become viewport coordinates by adding the margin and subtracting the
    // scroll offsets.
    return {_look.margin - horizontalScrollBar()->value(),
            _look.margin - verticalScrollBar()->value()};
}

int TimetableGrid::_viewTop() const
{
    // Only a grid that fits its height sits inside a scrolled page, where the viewport's top can
    // be clipped away. The top of its visible region is where the sticky header must go.
    if (!_fitsHeight)
        return 0;
    const QRegion visible = viewport()->visibleRegion();
    return visible.isEmpty() ? 0 : std::max(0, visible.boundingRect().top());
}

bool TimetableGrid::_hasHeader() const
{
    return !_rows.isEmpty() && _rows.first().kind == TimetableGridRow::Kind::Header;
}

int TimetableGrid::_headerTop() const
{
    const int top = _origin().y();
    if (!_hasHeader())
        return top;
    // Pinned to the top of the view, until the table's last row leaves with it.
    const int last = top + _rowTops.back() - _look.headerHeight;
    return std::max(top, std::min(_viewTop(), last));
}

int TimetableGrid::_labelLeft() const
{
    const int left = _origin().x();
    // The label column follows the same rule sideways: it is pinned at the view's left edge (0)
    // until the table's right end carries it away.
    const int last = left + _columnX(_columns) - _look.labelColumnWidth;
    return std::max(left, std::min(0, last));
}

QRect TimetableGrid::cellRect(int row, int column) const
{
    // A row or column outside the grid yields an empty rectangle.
    if (row < 0 || row >= _rows.size() || column < 0 || column >= _columns)
        return {};
    const QPoint origin = _origin();
    const int x = column == 0 ? _labelLeft() : origin.x() + _columnX(column);
    // The header row and the label column report their pinned positions, not their scrolled ones.
    const int y = row == 0 && _hasHeader() ? _headerTop()
                                           : origin.y() + _rowTops[static_cast<size_t>(row)];
    return QRect(x, y, _columnWidth(column), _rowHeight(_rows.at(row)));
}

QSize TimetableGrid::sizeHint() const
{
    const QSize content = contentSize();
    // The preferred size is the content, capped at 1200 by 900.
    return QSize(std::min(content.width(), 1200), std::min(content.height(), 900));
}

QSize TimetableGrid::minimumSizeHint() const
{
    // A grid that fits its height must keep the fixed height _updateScrollBars set.
    if (_fitsHeight)
        return QSize(0, minimumHeight());
    return QSize(0, 0);
}

void TimetableGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    _updateScrollBars();
}

void TimetableGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TimetableGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TimetableGrid::_updateScrollBars()
{
    const QSize content = contentSize();
    if (_fitsHeight) {
        const bool sideways = content.width() > width();
        // When the content is wider than the widget, room for the horizontal bar is added so the
        // bar does not cover the last row.
        const int bar = sideways ? horizontalScrollBar()->sizeHint().height() : 0;
        setFixedHeight(content.height() + bar);
    }
    const QSize view = viewport()->size();
    // Each range is the content minus the view, never negative; a page step is one view.
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void TimetableGrid::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    if (!_fitsHeight)
        return;
    // The page that scrolls this grid moves it without a paint of its own; the pinned header
    // is painted again at each step.
    disconnect(_enclosingScroll);
    // Only the nearest enclosing scroll area is followed.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            _enclosingScroll = connect(area->verticalScrollBar(), &QScrollBar::valueChanged,
                                       viewport(), qOverload<>(&QWidget::update));
            break;
        }
    }
}

void TimetableGrid::paintEvent(QPaintEvent *)
{
    if (_rows.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPoint origin = _origin();
    const QRect table(origin, QSize(_columnX(_columns), _rowTops.back()));

    QPainterPath outline;
    const int radius = _look.roundedCorners ? outerRadius : 0;
    // The half-pixel inset puts a 1-pixel outline on pixel centres. Without rounded corners the
    // radius is 0.
    outline.addRoundedRect(QRectF(table).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.save();
    // Clipping keeps the row fills inside the rounded corners.
    painter.setClipPath(outline);

    // Only the rows in view: the full table of a large school has hundreds.
    const int labelX = _labelLeft();
    // The visible range in content coordinates.
    const int viewTop = _viewTop() - origin.y();
    const int viewBottom = -origin.y() + viewport()->height();
    // upper_bound finds the first top past viewTop, and the row before it holds viewTop. With tops
    // 0, 40, 70, 120 and viewTop 50, it finds 70, so painting starts at row 1.
    auto first = std::upper_bound(_rowTops.begin(), _rowTops.end(), viewTop);
    int index = std::max(0, static_cast<int>(first - _rowTops.begin()) - 1);
    // Rows stop at the first one starting at or below the view's bottom.
    for (; index < _rows.size() && _rowTops[static_cast<size_t>(index)] < viewBottom; ++index)
        _paintRow(painter, index, origin.y() + _rowTops[static_cast<size_t>(index)], labelX);

    // What stays in view goes over the scrolled rows: the band, then the header above all.
    if (_hasHeader()) {
        const int headerTop = _headerTop();
        // The band is painted before the header so the header covers it.
        _paintStuckBand(painter, headerTop + _look.headerHeight, labelX);
        _paintRow(painter, 0, headerTop, labelX);
    }
    painter.restore();

    // With the keyboard's focus, which scrolls the grid, the outline darkens.
    painter.setPen(hasFocus() ? QPen(theme::color(theme::navy), 2)
                              : QPen(theme::color(theme::divider), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

void TimetableGrid::_paintStuckBand(QPainter &painter, int headerBottom, int labelX) const
{
    // The band that heads the rows just under the header, held under it until the next band
    // pushes it up.
    const int top = headerBottom - _origin().y();
    int band = -1;
    // Finds the last band starting above that line; starting at 1 skips the header row.
    for (int i = 1; i < _rows.size() && _rowTops[static_cast<size_t>(i)] < top; ++i)
        if (_rows.at(i).kind == TimetableGridRow::Kind::Band)
            band = i;
    if (band < 0)
        return;
    int y = headerBottom;
    for (int i = band + 1; i < _rows.size(); ++i) {
        if (_rows.at(i).kind == TimetableGridRow::Kind::Band) {
            // The next band pushes it up: the stuck band can sit no lower than one band height
            // above the next band's top.
            y = std::min(y, _origin().y() + _rowTops[static_cast<size_t>(i)] - _look.bandHeight);
            break;
        }
    }
    _paintRow(painter, band, y, labelX);
}

void TimetableGrid::_paintRow(QPainter &painter, int index, int y, int labelX) const
{
    const TimetableGridRow &row = _rows.at(index);
    const int dx = _origin().x();
    const int height = _rowHeight(row);
    const QRect whole(dx, y, _columnX(_columns), height);
    const QPen line(theme::color(theme::divider), 1);

    if (row.kind == TimetableGridRow::Kind::Band) {
        // A band is one fill; its title comes from _paintLabel.
        painter.fillRect(whole, row.fill);
    } else {
        if (row.kind == TimetableGridRow::Kind::Header)
            painter.fillRect(whole, _look.headerFill);
        // Day cells come first, and the label, painted after them at its pinned x, covers any that
        // scroll under it.
        for (int column = 1; column < row.cells.size(); ++column) {
            const QRect box(dx + _columnX(column), y, _columnWidth(column), height);
            _paintCell(painter, row, column, box);
        }
        painter.setPen(line);
        // Lines start at column 2, at the left edge of each day column after the first;
        // _paintLabel draws the line right of the label column.
        for (int column = 2; column < _columns; ++column) {
            const qreal x = dx + _columnX(column) + 0.5;
            painter.drawLine(QPointF(x, y), QPointF(x, y + height));
        }
    }
    _paintLabel(painter, index, y, labelX);
    painter.setPen(line);
    // Each row except the first gets a line along its top.
    if (index > 0)
        painter.drawLine(QPointF(whole.left(), y + 0.5), QPointF(whole.right() + 1, y + 0.5));
}

void TimetableGrid::_paintLabel(QPainter &painter, int index, int y, int x) const
{
    const TimetableGridRow &row = _rows.at(index);
    const int height = _rowHeight(row);
    const QRect box(x, y, _look.labelColumnWidth, height);
    if (row.kind == TimetableGridRow::Kind::Band) {
        // The band's title starts in the label column and runs on over the band.
        const QString title = row.cells.isEmpty() ? QString() : row.cells.first().text;
        painter.setFont(sized(font(), _look.headerFontPixels - 1, QFont::Bold));
        // The title box is at least the label column and otherwise the text plus 12 pixels on each
        // side.
        const int width = std::max(box.width(), painter.fontMetrics().horizontalAdvance(title) + 24);
        painter.fillRect(QRect(x, y, width, height), row.fill);
        painter.setPen(theme::color(theme::textOnDark));
        painter.drawText(QRect(x, y, width, height).adjusted(12, 0, -12, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, title);
        return;
    }
    // A label scrolled over the day cells hides them rather than showing through.
    painter.fillRect(box, row.kind == TimetableGridRow::Kind::Header ? _look.headerFill
                                                                     : theme::color(theme::surface));
    if (!row.cells.isEmpty())
        _paintCell(painter, row, 0, box);
    // The label column's right border is drawn only when day columns exist.
    if (_columns > 1) {
        painter.setPen(QPen(theme::color(theme::divider), 1));
        const qreal right = x + _look.labelColumnWidth + 0.5;
        painter.drawLine(QPointF(right, y), QPointF(right, y + height));
    }
}

void TimetableGrid::_paintCell(QPainter &painter, const TimetableGridRow &row, int column,
                               const QRect &box) const
{
    const TimetableGridCell &cell = row.cells.at(column);
    // An invalid fill colour leaves the row's background showing.
    if (cell.fill.isValid())
        painter.fillRect(box, cell.fill);
    const QRect inner = box.adjusted(cellPadding, cellPadding, -cellPadding, -cellPadding);
    switch (cell.kind) {
    case TimetableGridCell::Kind::Blank:
        return;
    case TimetableGridCell::Kind::Free:
        painter.setFont(sized(font(), _look.dashFontPixels, QFont::Normal));
        painter.setPen(_look.dashColour);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("\u2014"));
        return;
    case TimetableGridCell::Kind::Lesson:
        _paintLesson(painter, cell, inner);
        return;
    case TimetableGridCell::Kind::Text:
        break;
    }
    if (row.kind == TimetableGridRow::Kind::Header) {
        // The corner cell's header text is one pixel smaller than the rest of the header.
        const int pixels = cell.corner ? _look.headerFontPixels - 1 : _look.headerFontPixels;
        painter.setFont(sized(font(), pixels, QFont::Bold));
        painter.setPen(theme::color(theme::textOnDark));
        // Header text takes at most two lines, centred.
        drawLines(painter, inner, wrapped(cell.text, painter.font(), inner.width(), 2),
                  Qt::AlignHCenter);
        return;
    }
    painter.setFont(sized(font(), _look.labelFontPixels, _look.labelWeight));
    painter.setPen(_look.labelText);
    drawLines(painter, inner,
              wrapped(cell.text, painter.font(), inner.width(), _look.labelMaxLines),
              _look.labelAlignment);
}

void TimetableGrid::_paintLesson(QPainter &painter, const TimetableGridCell &cell,
                                 const QRect &inner) const
{
    const QFont badgeFont = sized(font(), _look.badgeFontPixels, QFont::Bold);
    const QFont detailFont = sized(font(), _look.detailFontPixels, QFont::Normal);
    const QFontMetrics badgeMetrics(badgeFont);
    // The name is elided to fit inside the badge's side padding.
    const QString name =
        badgeMetrics.elidedText(cell.text, Qt::ElideRight, inner.width() - 2 * badgePaddingX);
    const QSize badge(badgeMetrics.horizontalAdvance(name) + 2 * badgePaddingX,
                      badgeMetrics.height() + 2 * badgePaddingY);
    const QStringList details =
        cell.detail.isEmpty()
            ? QStringList()
            : wrapped(cell.detail, detailFont, inner.width(), _look.detailMaxLines);
    const int detailHeight = QFontMetrics(detailFont).height() * static_cast<int>(details.size());
    const int total = badge.height() + (details.isEmpty() ? 0 : detailGap + detailHeight);
    // The badge and the details are centred as a block. When the block is taller than the cell, it
    // starts at the top instead of above it.
    const int top = inner.top() + std::max(0, (inner.height() - total) / 2);

    // The badge is centred across the cell.
    const QRect badgeBox(inner.left() + (inner.width() - badge.width()) / 2, top, badge.width(),
                         badge.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(cell.badge);
    painter.drawRoundedRect(badgeBox, badgeRadius, badgeRadius);
    painter.setFont(badgeFont);
    painter.setPen(theme::color(theme::textOnDark));
    painter.drawText(badgeBox, Qt::AlignCenter, name);

    if (details.isEmpty())
        return;
    painter.setFont(detailFont);
    painter.setPen(_look.detailText);
    // QRect::bottom is top + height - 1, hence the + 1 before the gap.
    const QRect detailBox(inner.left(), badgeBox.bottom() + 1 + detailGap, inner.width(),
                          detailHeight);
    drawLines(painter, detailBox, details, Qt::AlignHCenter);
}
