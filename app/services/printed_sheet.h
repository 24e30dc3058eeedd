#pragma once

#include "printed_table.h"
#include "printed_text.h"

#include <QList>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

// A printed view: a white box with padding around a column of texts, gaps and a table, as wide
// as it is given and as tall as its content. It is laid out and painted without widgets, so it
// can be built and painted off the UI thread; once laid out, several threads may paint it at
// once, each with fonts of its own.
class PrintedSheet
{
public:
    explicit PrintedSheet(int padding);
    PrintedSheet(PrintedSheet &&) noexcept;
    PrintedSheet &operator=(PrintedSheet &&) noexcept;
    ~PrintedSheet();

    void addText(QString text, PrintedTextStyle style, Qt::Alignment alignment = Qt::AlignLeft);
    void addSpace(int height);
    // The table, until the sheet goes.
    PrintedTable &addTable(QList<int> columnWidths, QColor ruleColor);

    // The sheet's first table, or null.
    const PrintedTable *table() const;
    QStringList texts() const;

    // Lays everything out at `width`; no text is set smaller than floorPixelSize to make it fit
    // unless it is smaller already. Throws PrintStopped when `stop` says so.
    void layOut(int width, int floorPixelSize, const PrintStop &stop = {});
    int width() const { return m_width; }
    // With the padding below the content.
    int height() const { return m_height; }
    // The lower edge of the content, above the padding.
    int contentBottom() const { return m_contentBottom; }
    // Where a page may end without cutting a row or parting a heading from what it heads:
    // between table rows, except below a header or band row and below the last row when more
    // follows it; ascending.
    const QList<int> &breakLines() const { return m_breakLines; }
    // A table row's lower edge, the rule that closes it and how far down its text reaches above
    // them, in sheet coordinates.
    struct RowEnd
    {
        int textBottom;
        int bottom;
        int rule;
    };
    // One for every table row, from the top down.
    const QList<RowEnd> &rowEnds() const { return m_rowEnds; }
    // The table's header rows, to repeat at the top of a continued page; empty when none.
    QRect repeatedHeader() const { return m_repeatedHeader; }

    // Paints the part of the sheet within `band` (sheet coordinates) at the painter's origin
    // moved to the sheet's top left corner.
    void paint(QPainter &painter, PrintedFonts &fonts, const QRect &band,
               const PrintStop &stop = {}) const;

private:
    struct Block;

    int m_padding;
    std::vector<Block> m_blocks;
    int m_width = -1;
    int m_height = 0;
    int m_contentBottom = 0;
    QList<int> m_breakLines;
    QList<RowEnd> m_rowEnds;
    QRect m_repeatedHeader;
};
