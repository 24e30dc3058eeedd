#pragma once

#include "screenshot_controller.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSizeF>

// The printed document of a captured view: A4 landscape pages with margins of 10 pt. A capture
// that fits on one page at the content area's full width is centred on one page at the largest
// size that fits; a taller one is printed at full width from the top of each page and continues
// on the next page, cut at a table row edge (through a row only when that row alone is taller
// than a page).
class PrintedDocument
{
public:
    PrintedDocument() = delete;

    static constexpr double kMarginPoints = 10.0;
    // A4 landscape, in points.
    static QSizeF pageSize();
    // The page less its margins.
    static QSizeF contentArea();

    struct Page
    {
        // The part of the capture on this page, in its logical pixels.
        QRect source;
        // Where it stands, in points from the content area's top left corner.
        QRectF target;
    };
    static QList<Page> layOutPages(QSize captureSize, const QList<int> &cutLines);

    // The PDF file's bytes. The pages' images are encoded on worker threads while the next page
    // is rendered. Throws std::runtime_error when a page cannot be encoded.
    static QByteArray pdf(const CapturedView &capture);
};
