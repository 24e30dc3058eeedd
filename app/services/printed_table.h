#pragma once

#include "print_stop.h"
#include "printed_text.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <utility>

class QPainter;

// One text line of a printed table cell. An empty text still takes its line's height.
struct PrintedLine
{
    QString text;
    PrintedTextStyle style;
};

struct PrintedCell
{
    QList<PrintedLine> lines;
    int padding = 0;
    // Invalid: the row's fill, or none.
    QColor fill;
    Qt::Alignment alignment = Qt::AlignHCenter;
};

// A table of the printed pages, ruled with 1 px lines around and between all cells. It lays out
// and paints its cells itself, without widgets, so that a print is built on a worker thread and
// its pages painted on several at once. Each row is as tall as its tallest cell; every text fits
// its column (see FittedText), the padding giving way first in a column narrower than it.
class PrintedTable
{
public:
    enum class RowKind
    {
        Body,
        // Repeated at the top of every page that continues the table.
        Header,
        // Opens a group of rows: never the last row of a page.
        Band,
    };

    // One entry per column: a fixed width in pixels, or 0 for an equal share of the width that
    // the fixed columns leave.
    PrintedTable(QList<int> columnWidths, QColor ruleColor);

    // Cells beyond the column count are ignored; missing ones stay blank.
    void addRow(QList<PrintedCell> cells, QColor fill = {}, RowKind kind = RowKind::Body);
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int columnCount() const { return static_cast<int>(m_columnWidths.size()); }
    RowKind rowKind(int row) const { return m_rows.at(row).kind; }
    // The texts of a row's cells, each cell's lines joined by a line break.
    QStringList rowTexts(int row) const;

    // Fits every text into its column at this width, no text set smaller than floorPixelSize
    // (unless it is smaller already). Painting and the edges below need a laid-out table.
    // Throws PrintStopped when `stop` says so between rows.
    void layOut(int width, int floorPixelSize, const PrintStop &stop = {});
    int width() const { return m_width; }
    int height() const { return m_rowEdges.isEmpty() ? 0 : m_rowEdges.last(); }
    // The top edge of every row and the bottom edge of the last.
    const QList<int> &rowEdges() const { return m_rowEdges; }
    const QList<int> &columnEdges() const { return m_columnEdges; }
    // The edges at which a page may end: between rows, but not below a header or a band row.
    QList<int> breakEdges() const;
    // The height of the header rows at the top, 0 when there are none.
    int headerHeight() const;
    // How far down the row's text reaches (table coordinates): below it, down to the row's lower
    // edge, are only padding and fills.
    int textBottom(int row) const;
    // Where the rule below the row stands: at its lower edge, or for the last row just inside
    // the table.
    int closingRule(int row) const;
    // How the text of line `line` of cell (row, column) was fitted.
    const FittedText &fitted(int row, int column, int line) const;

    // Paints the rows that meet `band` (table coordinates). Safe on any thread once laid out,
    // with fonts of the painting thread. Leaves the rest unpainted once `stop` says so.
    void paint(QPainter &painter, PrintedFonts &fonts, const QRect &band,
               const PrintStop &stop = {}) const;

private:
    struct Row
    {
        QList<PrintedCell> cells;
        QColor fill;
        RowKind kind;
        // Index into m_fits of each cell's lines, cell after cell.
        QList<int> fits;
    };

    QList<int> columnEdgesFor(int width) const;
    static int paddingFor(const PrintedCell &cell, int innerWidth);
    // A cell's left edge and width inside the rules.
    std::pair<int, int> cellLeftRight(int column) const;
    // Cell (row, column) inside its rules, as painted.
    QRect cellArea(int row, int column) const;
    // The first of a cell's lines in m_fits.
    static int firstFit(const Row &row, int column);
    // Where the cell's lines start in `area`, and how tall they are together.
    std::pair<int, int> linesTopAndHeight(const Row &row, int column, const QRect &area) const;
    int fit(const PrintedLine &line, int textWidth, int floorPixelSize);
    void paintCell(QPainter &painter, PrintedFonts &fonts, const Row &row, int column,
                   const QRect &area) const;

    QList<int> m_columnWidths;
    QColor m_ruleColor;
    QList<Row> m_rows;
    int m_width = -1;
    QList<int> m_columnEdges;
    QList<int> m_rowEdges;
    QList<FittedText> m_fits;
    QHash<QString, int> m_fitIndex;
};
