/*
 * Keeps a sheet's blocks in the order they are added and lays them out from the top down. layOut
 * gives each block its top and height, fits texts and lays out tables at the inner width, and
 * gathers, in sheet coordinates, the page break lines, each table row's ends, the first table's
 * header band and the content's bottom. paint reads only those stored results and draws the blocks
 * that meet a band, so layOut must run before paint and again after blocks are added.
 */
#include "printed_sheet.h"

#include <QPainter>

#include <algorithm>

struct PrintedSheet::Block
{
    enum class Kind
    {
        Text,
        Space,
        Table
    };
    Kind kind;
    QString text;
    PrintedTextStyle style;
    Qt::Alignment alignment = Qt::AlignLeft;
    int space = 0;
    // Held by pointer so that the reference addTable returns stays valid when m_blocks grows and
    // moves its blocks.
    std::unique_ptr<PrintedTable> table;
    // Set by layOut.
    FittedText fitted;
    int top = 0;
    int height = 0;
};

PrintedSheet::PrintedSheet(int padding) : m_padding(padding) {}
PrintedSheet::PrintedSheet(PrintedSheet &&) noexcept = default;
PrintedSheet &PrintedSheet::operator=(PrintedSheet &&) noexcept = default;
PrintedSheet::~PrintedSheet() = default;

void PrintedSheet::addText(QString text, PrintedTextStyle style, Qt::Alignment alignment)
{
    Block block{.kind = Block::Kind::Text, .text = std::move(text), .style = style};
    block.alignment = alignment;
    m_blocks.push_back(std::move(block));
}

void PrintedSheet::addSpace(int height)
{
    m_blocks.push_back(Block{.kind = Block::Kind::Space, .space = height});
}

PrintedTable &PrintedSheet::addTable(QList<int> columnWidths, QColor ruleColor)
{
    Block block{.kind = Block::Kind::Table};
    block.table = std::make_unique<PrintedTable>(std::move(columnWidths), ruleColor);
    m_blocks.push_back(std::move(block));
    return *m_blocks.back().table;
}

const PrintedTable *PrintedSheet::table() const
{
    for (const Block &block : m_blocks) {
        if (block.kind == Block::Kind::Table)
            return block.table.get();
    }
    return nullptr;
}

QStringList PrintedSheet::texts() const
{
    QStringList texts;
    for (const Block &block : m_blocks) {
        if (block.kind == Block::Kind::Text)
            texts.append(block.text);
    }
    return texts;
}

void PrintedSheet::layOut(int width, int floorPixelSize, const PrintStop &stop)
{
    m_width = width;
    m_breakLines.clear();
    m_rowEnds.clear();
    m_repeatedHeader = QRect();
    // Blocks stack from the top padding at the width less both paddings: a width of 800 with
    // padding 16 gives 768 and a first top of 16.
    const int inner = std::max(1, width - 2 * m_padding);
    int y = m_padding;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        Block &block = m_blocks[i];
        block.top = y;
        // Checked before each block; the throw leaves the lists holding only the entries of the
        // earlier blocks.
        if (stop && stop())
            throw PrintStopped{};
        switch (block.kind) {
        case Block::Kind::Text:
            block.fitted = FittedText::fit(block.text, block.style, inner, floorPixelSize);
            block.height = block.fitted.height();
            break;
        case Block::Kind::Space:
            block.height = block.space;
            break;
        case Block::Kind::Table: {
            block.table->layOut(inner, floorPixelSize, stop);
            block.height = block.table->height();
            // True when only Space blocks follow this table, or nothing does.
            const bool last =
                std::all_of(m_blocks.begin() + static_cast<qsizetype>(i) + 1, m_blocks.end(),
                            [](const Block &after) { return after.kind == Block::Kind::Space; });
            for (int edge : block.table->breakEdges())
                m_breakLines.append(y + edge);
            // The row edge after a row is that row's lower edge; every value moves from table to
            // sheet coordinates by the table's top y.
            for (int row = 0; row < block.table->rowCount(); ++row)
                m_rowEnds.append(RowEnd{y + block.table->textBottom(row),
                                        y + block.table->rowEdges()[row + 1],
                                        y + block.table->closingRule(row)});
            // The rule closing the last row is a place to end a page only when nothing follows
            // that would stand alone on the next.
            if (last && block.table->rowCount() > 0)
                m_breakLines.append(y + block.table->height());
            // Only the first table with header rows sets it, spanning the sheet's full width.
            if (block.table->headerHeight() > 0 && m_repeatedHeader.isNull())
                m_repeatedHeader = QRect(0, y, width, block.table->headerHeight());
            break;
        }
        }
        y += block.height;
        // Trailing Space blocks do not move it: text 40, space 8 and table 300 below padding 16
        // give a contentBottom of 364 and a height of 380.
        if (block.kind != Block::Kind::Space)
            m_contentBottom = y;
    }
    m_height = y + m_padding;
    // Sorting keeps the ascending order that breakLines promises and that textlessRowRest's binary
    // searches need.
    std::sort(m_breakLines.begin(), m_breakLines.end());
}

void PrintedSheet::paint(QPainter &painter, PrintedFonts &fonts, const QRect &band,
                         const PrintStop &stop) const
{
    const int inner = std::max(1, m_width - 2 * m_padding);
    for (const Block &block : m_blocks) {
        const QRect area(m_padding, block.top, inner, block.height);
        // Texts and tables outside the band are skipped; a table is painted with the painter moved
        // to its top left and the band moved into its coordinates.
        if (block.kind == Block::Kind::Space || !area.intersects(band))
            continue;
        if (block.kind == Block::Kind::Text) {
            paintFittedText(painter, fonts, block.fitted, area, block.alignment,
                            block.style.penColor());
        } else {
            painter.save();
            painter.translate(area.topLeft());
            block.table->paint(painter, fonts, band.translated(-area.topLeft()), stop);
            painter.restore();
        }
    }
}
