#pragma once

#include "printed_text.h"

#include <QColor>
#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QStaticText>
#include <QString>
#include <QWidget>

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
// and paints its cells itself: a full school's table has thousands of cells, and one painted
// widget keeps its print fast. Each row is as tall as its tallest cell; texts wrap within their
// column.
class PrintedTable : public QWidget
{
public:
    // One entry per column: a fixed width in pixels, or 0 for an equal share of the width that
    // the fixed columns leave.
    PrintedTable(QList<int> columnWidths, QColor ruleColor, QWidget *parent = nullptr);

    // Cells beyond the column count are ignored; missing ones stay blank.
    void addRow(QList<PrintedCell> cells, QColor fill = {});
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int columnCount() const { return static_cast<int>(m_columnWidths.size()); }
    // The texts of a row's cells, each cell's lines joined by a line break.
    QStringList rowTexts(int row) const;

    // The top edge of every row and the bottom edge of the last, at the table's current width.
    QList<int> rowEdges() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Row
    {
        QList<PrintedCell> cells;
        QColor fill;
    };
    struct Geometry
    {
        int width = -1;
        QList<int> columnEdges;
        QList<int> rowEdges;
    };

    struct ShapedText
    {
        QFont font;
        QFontMetrics metrics;
        int advance;
        QStaticText staticText;
    };

    const Geometry &geometryFor(int width) const;
    QList<int> columnEdgesFor(int width) const;
    const ShapedText &shaped(const PrintedLine &line) const;
    int cellHeight(const PrintedCell &cell, int columnWidth) const;
    int lineHeight(const PrintedLine &line, int textWidth) const;
    void paintCell(QPainter &painter, const PrintedCell &cell, const QRect &area) const;

    QList<int> m_columnWidths;
    QColor m_ruleColor;
    QList<Row> m_rows;
    mutable Geometry m_geometry;
    mutable QHash<QString, ShapedText> m_shaped;
};
