/*
 * Lays out and paints a grid of cells with one-pixel rules. Columns of width 0 share what the
 * fixed widths leave. layOut sets the column edges and the row edges (m_rowEdges[r] is row r's
 * top, and the last value is the table's bottom including its outer rule), and it fits every cell
 * line through a cache, storing each row's fit indices. The break, header, rule and text-bottom
 * queries and paint all read those edges and fits, so they need a layOut after the last addRow.
 */
#include "printed_table.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRule = 1;

} // namespace

PrintedTable::PrintedTable(QList<int> columnWidths, QColor ruleColor)
    : m_columnWidths(std::move(columnWidths)), m_ruleColor(ruleColor)
{
}

// Cells past the last column are dropped; a row with fewer cells has no cell areas in its
// remaining columns.
void PrintedTable::addRow(QList<PrintedCell> cells, QColor fill, RowKind kind)
{
    if (cells.size() > m_columnWidths.size())
        cells.resize(m_columnWidths.size());
    m_rows.append(Row{std::move(cells), fill, kind, {}});
    m_width = -1;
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

// Running totals are rounded, so shared columns differ by at most a pixel and the last edge lands
// on the width: widths {0,0,0} at 400 give edges 0, 133, 267, 400. Fixed widths are kept even past
// `width`, and the shared ones then get 0.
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

// Padding 6 in a 16-pixel column becomes 4, leaving 8 for the text.
int PrintedTable::paddingFor(const PrintedCell &cell, int innerWidth)
{
    // A narrow column keeps at least half its width for the text.
    return std::max(0, std::min(cell.padding, innerWidth / 4));
}

// With edges {0,100,300,500}, column 0 runs from 1 with width 99, and the last column runs from
// 301 with width 198.
std::pair<int, int> PrintedTable::cellLeftRight(int column) const
{
    // Between the rule at the column's left edge and the next one, which for the last column
    // stands just inside the table.
    const int left = m_columnEdges[column] + kRule;
    const bool last = column + 2 == m_columnEdges.size();
    const int right = m_columnEdges[column + 1] - (last ? kRule : 0);
    return {left, std::max(0, right - left)};
}

// The key leaves out the pen colour, which paint applies; the separator keeps the width's digits
// apart from a text that starts with digits. The returned index stays valid because m_fits only
// grows until the next layOut.
int PrintedTable::fit(const PrintedLine &line, int textWidth, int floorPixelSize)
{
    // Tables repeat a few dozen names many times; each is fitted once per width.
    const QString key = QString::number(line.style.size()) +
                        QLatin1Char(line.style.bold ? 'b' : 'r') + QString::number(textWidth) +
                        QLatin1Char('\x1f') + line.text;
    auto found = m_fitIndex.constFind(key);
    if (found != m_fitIndex.constEnd())
        return *found;
    m_fits.append(FittedText::fit(line.text, line.style, textWidth, floorPixelSize));
    const int index = static_cast<int>(m_fits.size() - 1);
    m_fitIndex.insert(key, index);
    return index;
}

void PrintedTable::layOut(int width, int floorPixelSize, const PrintStop &stop)
{
    m_width = width;
    // Cleared because floorPixelSize is not part of the key and may differ from the previous
    // layout.
    m_fits.clear();
    m_fitIndex.clear();
    m_columnEdges = columnEdgesFor(width);
    m_rowEdges = {0};
    int y = 0;
    for (Row &row : m_rows) {
        if (stop && stop())
            throw PrintStopped{};
        row.fits.clear();
        int height = 0;
        for (qsizetype column = 0; column < row.cells.size(); ++column) {
            const PrintedCell &cell = row.cells[column];
            const int innerWidth = cellLeftRight(static_cast<int>(column)).second;
            const int padding = paddingFor(cell, innerWidth);
            const int textWidth = std::max(1, innerWidth - 2 * padding);
            // A cell is twice its padding plus its lines, and a row is its tallest cell plus its
            // top rule: padding 4 and two 12-pixel lines give 32, so the row is 33.
            int cellHeight = 2 * padding;
            for (const PrintedLine &line : cell.lines) {
                const int index = fit(line, textWidth, floorPixelSize);
                // Indices are stored in column order, then line order, which firstFit relies on.
                row.fits.append(index);
                cellHeight += m_fits[index].height();
            }
            height = std::max(height, cellHeight + kRule);
        }
        y += std::max(height, kRule);
        m_rowEdges.append(y);
    }
    // The outer rule closes the table below its last row.
    m_rowEdges.last() += kRule;
}

// The edge below each Body row except the last; no page ends below rows of other kinds, such as
// Header, so they stay with the row that follows.
QList<int> PrintedTable::breakEdges() const
{
    QList<int> edges;
    for (qsizetype r = 0; r + 1 < m_rows.size(); ++r) {
        if (m_rows[r].kind == RowKind::Body)
            edges.append(m_rowEdges[r + 1]);
    }
    return edges;
}

// The lower edge of the leading Header rows, or 0 when the first row is not a header.
int PrintedTable::headerHeight() const
{
    qsizetype rows = 0;
    while (rows < m_rows.size() && m_rows[rows].kind == RowKind::Header)
        ++rows;
    return rows == 0 ? 0 : m_rowEdges[rows];
}

const FittedText &PrintedTable::fitted(int row, int column, int line) const
{
    const Row &r = m_rows.at(row);
    return m_fits.at(r.fits.at(firstFit(r, column) + line));
}

// With cells of 2, 1 and 3 lines, column 2 starts at fit 3.
int PrintedTable::firstFit(const Row &row, int column)
{
    int index = 0;
    for (int c = 0; c < column; ++c)
        index += static_cast<int>(row.cells[c].lines.size());
    return index;
}

QRect PrintedTable::cellArea(int row, int column) const
{
    // Inside the rules: below the one at the row's top edge, above the next; the last row's
    // lower rule stands just inside the table.
    const int top = m_rowEdges[row];
    const int bottom = closingRule(row);
    const auto [left, width] = cellLeftRight(column);
    return QRect(left, top + kRule, width, bottom - top - kRule);
}

// Content taller than the inner area starts at the area's top rather than above it.
std::pair<int, int> PrintedTable::linesTopAndHeight(const Row &row, int column,
                                                    const QRect &area) const
{
    const PrintedCell &cell = row.cells[column];
    const int padding = paddingFor(cell, area.width());
    const QRect inner = area.adjusted(padding, padding, -padding, -padding);
    const int index = firstFit(row, column);
    int contentHeight = 0;
    for (qsizetype line = 0; line < cell.lines.size(); ++line)
        contentHeight += m_fits[row.fits[index + line]].height();
    // Cells of one row differ in height; their content sits in the middle of the row.
    return {inner.top() + std::max(0, (inner.height() - contentHeight) / 2), contentHeight};
}

// With row edges {0,33,66,100}, row 0 closes at 33, on the next row's top rule, and row 2 closes
// at 99, because the outer rule stands inside the table.
int PrintedTable::closingRule(int row) const
{
    return std::min(m_rowEdges[row + 1], m_rowEdges.last() - kRule);
}

// The lowest bottom of any cell's centred lines, cut at that cell's lower edge, and never above
// the row's top edge.
int PrintedTable::textBottom(int row) const
{
    const Row &r = m_rows.at(row);
    int bottom = m_rowEdges[row];
    for (qsizetype c = 0; c < r.cells.size(); ++c) {
        const QRect area = cellArea(row, static_cast<int>(c));
        if (area.isEmpty())
            continue;
        const auto [top, height] = linesTopAndHeight(r, static_cast<int>(c), area);
        bottom = std::max(bottom, std::min(top + height, area.bottom() + 1));
    }
    return bottom;
}

void PrintedTable::paintCell(QPainter &painter, PrintedFonts &fonts, const Row &row, int column,
                             const QRect &area) const
{
    const PrintedCell &cell = row.cells[column];
    if (cell.fill.isValid())
        painter.fillRect(area, cell.fill);
    const int padding = paddingFor(cell, area.width());
    const QRect inner = area.adjusted(padding, padding, -padding, -padding);
    const int index = firstFit(row, column);
    int y = linesTopAndHeight(row, column, area).first;
    for (qsizetype line = 0; line < cell.lines.size(); ++line) {
        const FittedText &text = m_fits[row.fits[index + line]];
        // The line's area is shortened to end at the inner area's bottom.
        const QRect lineArea(inner.left(), y, inner.width(),
                             std::min(text.height(), inner.bottom() + 1 - y));
        paintFittedText(painter, fonts, text, lineArea, cell.alignment,
                        cell.lines[line].style.penColor());
        y += text.height();
    }
}

void PrintedTable::paint(QPainter &painter, PrintedFonts &fonts, const QRect &band,
                         const PrintStop &stop) const
{
    if (m_rowEdges.size() < 2)
        return;
    const QList<int> &edges = m_rowEdges;
    // Only the rows in the asked part: a print paints a tall table one page at a time.
    const qsizetype first = std::max<qsizetype>(
        0, std::upper_bound(edges.begin(), edges.end(), band.top()) - edges.begin() - 1);
    const qsizetype last = std::min<qsizetype>(
        m_rows.size(), std::upper_bound(edges.begin(), edges.end(), band.bottom()) - edges.begin());
    // Rules are one pixel wide, at every column and row edge, the right and bottom ones just
    // inside the table.
    const int right = m_columnEdges.last() - kRule;
    const int bottom = edges.last() - kRule;
    for (qsizetype r = first; r < last; ++r) {
        // A stop ends the painting before the rules are drawn; the result is not used then.
        if (stop && stop())
            return;
        const Row &row = m_rows[r];
        const int top = edges[r];
        const int rowBottom = edges[r + 1];
        if (row.fill.isValid())
            painter.fillRect(QRect(0, top, m_columnEdges.last(), rowBottom - top), row.fill);
        for (qsizetype c = 0; c < row.cells.size(); ++c) {
            const QRect area = cellArea(static_cast<int>(r), static_cast<int>(c));
            if (!area.isEmpty())
                paintCell(painter, fonts, row, static_cast<int>(c), area);
        }
    }
    // Rules last, over the fills.
    for (int x : m_columnEdges)
        painter.fillRect(QRect(std::min(x, right), 0, kRule, bottom + kRule), m_ruleColor);
    // Draws a rule at the top edge of each painted row and of the row after them, but not at the
    // final edge, whose rule the next line draws one pixel higher.
    for (qsizetype r = first; r <= last && r + 1 < edges.size(); ++r)
        painter.fillRect(QRect(0, edges[r], right + kRule, kRule), m_ruleColor);
    painter.fillRect(QRect(0, bottom, right + kRule, kRule), m_ruleColor);
}
