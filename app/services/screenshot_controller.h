#pragma once

#include "printed_sheet.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>

// A view laid out off-screen at the window's width and as tall as its content, whatever the
// window's height. Its pixels are rendered on request, a set of bands at a time, so that a view
// many pages tall never needs one image of all of it; once made, any thread may render it.
class CapturedView
{
public:
    // floorPixelSize: the smallest size a text may be set at to fit its place. Throws
    // PrintStopped when `stop` says so while the sheet is laid out.
    CapturedView(PrintedSheet sheet, QSize windowSize, qreal pixelRatio, int floorPixelSize,
                 const PrintStop &stop = {});

    // In logical pixels: the window's width and the content's height.
    QSize logicalSize() const { return {m_sheet.width(), m_sheet.height()}; }
    QSize windowSize() const { return m_windowSize; }
    qreal pixelRatio() const { return m_pixelRatio; }
    // Where the content ends, above the padding below it.
    int contentBottom() const { return m_sheet.contentBottom(); }
    // Logical y of every place a page may end, ascending (see PrintedSheet::breakLines).
    const QList<int> &cutLines() const { return m_sheet.breakLines(); }
    // Every table row's lower edge and how far down its text reaches (see PrintedSheet::rowEnds).
    const QList<PrintedSheet::RowEnd> &rowEnds() const { return m_sheet.rowEnds(); }
    // The rows that a continued page repeats at its top; empty when none.
    QRect repeatedHeader() const { return m_sheet.repeatedHeader(); }
    const PrintedSheet &sheet() const { return m_sheet; }

    // The bands' pixels (logical rectangles within logicalSize), one below the other, at the
    // pixel ratio; partly painted when `stop` said so meanwhile.
    QImage render(const QList<QRect> &bands, const PrintStop &stop = {}) const;
    QImage render() const { return render({QRect(QPoint(0, 0), logicalSize())}); }

private:
    PrintedSheet m_sheet;
    QSize m_windowSize;
    qreal m_pixelRatio;
};
