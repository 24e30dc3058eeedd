#include "printed_table.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kRule = 1;
constexpr int kUnbounded = 1 << 20;

bool fitsOnOneLine(const QFontMetrics &metrics, const QString &text, int width)
{
    return !text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= width;
}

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
    const double share = shares > 0 ? std::max(0, width - fixed) / static_cast<double>(shares) : 0.0;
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
        for (qsizetype column = 0; column < row.cells.size() && column < m_columnWidths.size(); ++column) {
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

int PrintedTable::lineHeight(const PrintedLine &line, int textWidth)
{
    const QFontMetrics metrics(line.style.font());
    if (line.text.isEmpty() || fitsOnOneLine(metrics, line.text, textWidth))
        return metrics.height();
    return metrics.boundingRect(QRect(0, 0, std::max(textWidth, 1), kUnbounded), Qt::TextWordWrap, line.text)
        .height();
}

int PrintedTable::cellHeight(const PrintedCell &cell, int columnWidth)
{
    const int textWidth = columnWidth - 2 * cell.padding;
    int height = 2 * cell.padding;
    for (const PrintedLine &line : cell.lines)
        height += lineHeight(line, textWidth);
    return height;
}

void PrintedTable::paintCell(QPainter &painter, const PrintedCell &cell, const QRect &area)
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
        const QFont font = line.style.font();
        const QFontMetrics metrics(font);
        const int height = lineHeight(line, inner.width());
        if (!line.text.isEmpty()) {
            painter.setFont(font);
            painter.setPen(line.style.penColor());
            painter.drawText(QRect(inner.left(), y, inner.width(), height),
                             Qt::TextWordWrap | Qt::AlignTop | cell.alignment, line.text);
        }
        y += height;
    }
}

void PrintedTable::paintEvent(QPaintEvent *)
{
    const Geometry &geometry = geometryFor(width());
    QPainter painter(this);
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        const Row &row = m_rows[r];
        const int top = geometry.rowEdges[r];
        const int bottom = geometry.rowEdges[r + 1];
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
    const int bottom = geometry.rowEdges.last() - kRule;
    painter.setPen(Qt::NoPen);
    for (int x : geometry.columnEdges)
        painter.fillRect(QRect(std::min(x, right), 0, kRule, bottom + kRule), m_ruleColor);
    for (qsizetype r = 0; r + 1 < geometry.rowEdges.size(); ++r)
        painter.fillRect(QRect(0, geometry.rowEdges[r], right + kRule, kRule), m_ruleColor);
    painter.fillRect(QRect(0, bottom, right + kRule, kRule), m_ruleColor);
}
