#include "printed_table.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kRule = 1;
constexpr int kUnbounded = 1 << 20;

} // namespace

PrintedTable::PrintedTable(QList<int> columnWidths, QColor ruleColor, QWidget *parent)
    : QWidget(parent), m_columnWidths(std::move(columnWidths)), m_ruleColor(ruleColor)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PrintedTable::addRow(QList<PrintedCell> cells, QColor fill)
{
    m_rows.append(Row{std::move(cells), fill});
    m_geometry = Geometry();
    updateGeometry();
}

QStringList PrintedTable::rowTexts(int row) const
{
    QStringList texts;
    for (const PrintedCell &cell : m_rows.at(row).cells) {
        QStringList lines;
        for (const PrintedLine &line : cell.lines)
            lines.append(line.text);
        texts.append(lines.join(QLatin1Char('\n')));
    }
    return texts;
}

QList<int> PrintedTable::rowEdges() const
{
    return geometryFor(width()).rowEdges;
}

int PrintedTable::heightForWidth(int width) const
{
    return geometryFor(width).rowEdges.last();
}

QSize PrintedTable::sizeHint() const
{
    const int width = std::max(this->width(), 400);
    return {width, heightForWidth(width)};
}

QSize PrintedTable::minimumSizeHint() const
{
    return {0, 0};
}

QList<int> PrintedTable::columnEdgesFor(int width) const
{
    int fixed = 0;
    int shares = 0;
    for (int columnWidth : m_columnWidths) {
        fixed += columnWidth;
        shares += columnWidth == 0 ? 1 : 0;
    }
    const double share =
        shares > 0 ? std::max(0, width - fixed) / static_cast<double>(shares) : 0.0;
    QList<int> edges{0};
    double x = 0.0;
    for (int columnWidth : m_columnWidths) {
        x += columnWidth == 0 ? share : columnWidth;
        edges.append(static_cast<int>(std::lround(x)));
    }
    return edges;
}

const PrintedTable::Geometry &PrintedTable::geometryFor(int width) const
{
    if (m_geometry.width == width)
        return m_geometry;
    Geometry geometry;
    geometry.width = width;
    geometry.columnEdges = columnEdgesFor(width);
    int y = 0;
    geometry.rowEdges.append(y);
    for (const Row &row : m_rows) {
        int height = 0;
        for (qsizetype column = 0; column < row.cells.size() && column < m_columnWidths.size();
             ++column) {
            const int columnWidth = geometry.columnEdges[column + 1] - geometry.columnEdges[column];
            height = std::max(height, cellHeight(row.cells[column], columnWidth));
        }
        y += height;
        geometry.rowEdges.append(y);
    }
    // The outer rule closes the table below its last row.
    geometry.rowEdges.last() += kRule;
    m_geometry = std::move(geometry);
    return m_geometry;
}

const PrintedTable::ShapedText &PrintedTable::shaped(const PrintedLine &line) const
{
    const int styleKey = line.style.pixelSize * 2 + (line.style.bold ? 1 : 0);
    const QString key = QString::number(styleKey) + QLatin1Char('\x1f') + line.text;
    auto found = m_shaped.find(key);
    if (found == m_shaped.end()) {
        // Tables repeat a few dozen names many times; each is measured and shaped once.
        const QFont font = line.style.font();
        const QFontMetrics metrics(font);
        ShapedText text{font, metrics, metrics.horizontalAdvance(line.text),
                        QStaticText(line.text)};
        text.staticText.setTextFormat(Qt::PlainText);
        text.staticText.prepare(QTransform(), font);
        found = m_shaped.insert(key, std::move(text));
    }
    return *found;
}

int PrintedTable::lineHeight(const PrintedLine &line, int textWidth) const
{
    const ShapedText &text = shaped(line);
    if (line.text.isEmpty() ||
        (text.advance <= textWidth && !line.text.contains(QLatin1Char('\n'))))
        return text.metrics.height();
    return text.metrics
        .boundingRect(QRect(0, 0, std::max(textWidth, 1), kUnbounded), Qt::TextWordWrap, line.text)
        .height();
}

int PrintedTable::cellHeight(const PrintedCell &cell, int columnWidth) const
{
    const int textWidth = columnWidth - 2 * cell.padding;
    int height = 2 * cell.padding;
    for (const PrintedLine &line : cell.lines)
        height += lineHeight(line, textWidth);
    return height;
}

void PrintedTable::paintCell(QPainter &painter, const PrintedCell &cell, const QRect &area) const
{
    if (cell.fill.isValid())
        painter.fillRect(area, cell.fill);
    const QRect inner = area.adjusted(cell.padding, cell.padding, -cell.padding, -cell.padding);
    int contentHeight = 0;
    for (const PrintedLine &line : cell.lines)
        contentHeight += lineHeight(line, inner.width());
    // Cells of one row differ in height; their content sits in the middle of the row.
    int y = inner.top() + std::max(0, (inner.height() - contentHeight) / 2);
    for (const PrintedLine &line : cell.lines) {
        const int height = lineHeight(line, inner.width());
        if (!line.text.isEmpty()) {
            const ShapedText &text = shaped(line);
            painter.setFont(text.font);
            painter.setPen(line.style.penColor());
            if (height == text.metrics.height()) {
                const int free = inner.width() - text.advance;
                const int x = inner.left() + ((cell.alignment & Qt::AlignHCenter) ? free / 2 : 0);
                painter.drawStaticText(QPoint(x, y), text.staticText);
            } else {
                painter.drawText(QRect(inner.left(), y, inner.width(), height),
                                 Qt::TextWordWrap | Qt::AlignTop | cell.alignment, line.text);
            }
        }
        y += height;
    }
}

void PrintedTable::paintEvent(QPaintEvent *event)
{
    const Geometry &geometry = geometryFor(width());
    const QList<int> &edges = geometry.rowEdges;
    // Only the rows in the asked part: a print renders a tall table one page at a time.
    const QRect asked = event->rect();
    const qsizetype first = std::max<qsizetype>(
        0, std::upper_bound(edges.begin(), edges.end(), asked.top()) - edges.begin() - 1);
    const qsizetype last = std::min<qsizetype>(
        m_rows.size(),
        std::upper_bound(edges.begin(), edges.end(), asked.bottom()) - edges.begin());
    QPainter painter(this);
    for (qsizetype r = first; r < last; ++r) {
        const Row &row = m_rows[r];
        const int top = edges[r];
        const int bottom = edges[r + 1];
        if (row.fill.isValid())
            painter.fillRect(QRect(0, top, geometry.columnEdges.last(), bottom - top), row.fill);
        for (qsizetype c = 0; c < row.cells.size() && c < m_columnWidths.size(); ++c) {
            const QRect area(QPoint(geometry.columnEdges[c], top),
                             QPoint(geometry.columnEdges[c + 1] - 1, bottom - 1));
            paintCell(painter, row.cells[c], area);
        }
    }
    // Rules last, over the fills, as wide as one pixel: at every column and row edge, the
    // right and bottom ones just inside the table.
    const int right = geometry.columnEdges.last() - kRule;
    const int bottom = edges.last() - kRule;
    for (int x : geometry.columnEdges)
        painter.fillRect(QRect(std::min(x, right), 0, kRule, bottom + kRule), m_ruleColor);
    for (qsizetype r = first; r <= last && r + 1 < edges.size(); ++r)
        painter.fillRect(QRect(0, edges[r], right + kRule, kRule), m_ruleColor);
    painter.fillRect(QRect(0, bottom, right + kRule, kRule), m_ruleColor);
}
