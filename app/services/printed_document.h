#pragma once

#include "screenshot_controller.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

// The printed document of a captured view: A4 landscape pages with margins of 10 pt. A capture
// that fits on one page at the content area's full width is centred on one page as the window
// showed it, at the largest size that fits; a taller one is printed at full width from the top
// of each page and continues on the next page, cut where the view allows (through a row only
// when no such place is on the page), each continued page repeating the table's header rows.
// Blank space below the content never starts a page.
class PrintedDocument
{
public:
    PrintedDocument() = delete;

    static constexpr double kMarginPoints = 10.0;
    // The smallest text a page shows when a text is set smaller to fit its place.
    static constexpr double kSmallestTextPoints = 6.0;
    // A4 landscape, in points.
    static QSizeF pageSize();
    // The page less its margins.
    static QSizeF contentArea();
    // The pixel size of the smallest text on paper for a capture `captureWidth` pixels wide.
    static int smallestTextPixels(int captureWidth);

    struct Page
    {
        // The parts of the capture on this page, one below the other, in its logical pixels.
        QList<QRect> sources;
        // Where they stand, in points from the content area's top left corner.
        QRectF target;
    };
    static QList<Page> layOutPages(const CapturedView &capture);

    // Told the number of pages rendered so far and in all, from any thread; false cancels.
    using Progress = std::function<bool(int done, int total)>;
    // The PDF file's bytes, none when the progress or `stop` cancelled it; `stop` is asked
    // within each page as well. The pages are rendered and encoded on worker threads. Throws
    // std::runtime_error when a page cannot be encoded.
    static std::optional<QByteArray> pdf(const CapturedView &capture,
                                         const Progress &progress = {},
                                         const PrintStop &stop = {});
};
