#include "printed_document.h"

#include "pdf_image_writer.h"

#include <QBuffer>
#include <QFuture>
#include <QImageWriter>
#include <QPageSize>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int kRuleWidth = 1;
// High enough that the tables' fine lines and small texts print clean.
constexpr int kJpegQuality = 94;

// The lowest cut line in (top, limit], or `limit` itself when there is none.
int pageEnd(const QList<int> &cutLines, int top, int limit)
{
    int end = limit;
    for (int line : cutLines) {
        if (line > top && line <= limit)
            end = line;
    }
    return end;
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    // Empty tells the UI thread that the page could not be encoded.
    return writer.write(image) ? bytes : QByteArray();
}

} // namespace

QSizeF PrintedDocument::pageSize()
{
    // From the paper's millimetres to a hundredth of a point: the whole points that page size
    // tables give for A4 (842 by 595) are not its size.
    const QSizeF millimetres = QPageSize(QPageSize::A4).size(QPageSize::Millimeter).transposed();
    const auto points = [](double mm) { return std::round(mm * 72.0 / 25.4 * 100.0) / 100.0; };
    return {points(millimetres.width()), points(millimetres.height())};
}

QSizeF PrintedDocument::contentArea()
{
    return pageSize() - QSizeF(2 * kMarginPoints, 2 * kMarginPoints);
}

QList<PrintedDocument::Page> PrintedDocument::layOutPages(QSize captureSize,
                                                          const QList<int> &cutLines)
{
    const QSizeF area = contentArea();
    if (captureSize.isEmpty())
        return {};
    const double fullWidthScale = area.width() / captureSize.width();
    const double pageHeight = area.height() / fullWidthScale;
    if (captureSize.height() <= pageHeight) {
        const double scale = std::min(fullWidthScale, area.height() / captureSize.height());
        const QSizeF placed = QSizeF(captureSize) * scale;
        const QPointF corner((area.width() - placed.width()) / 2,
                             (area.height() - placed.height()) / 2);
        return {Page{QRect(QPoint(0, 0), captureSize), QRectF(corner, placed)}};
    }
    // Whole logical pixels per page, one kept free for the rule that closes its last row.
    const int rows = static_cast<int>(std::floor(pageHeight)) - kRuleWidth;
    QList<Page> pages;
    for (int top = 0; top < captureSize.height();) {
        int bottom = captureSize.height();
        int shown = bottom;
        if (top + rows + kRuleWidth < captureSize.height()) {
            bottom = pageEnd(cutLines, top, top + rows);
            // The rule at the cut closes this page's last row and opens the next page's first.
            shown = bottom + kRuleWidth;
        }
        const QRect source(0, top, captureSize.width(), shown - top);
        pages.append(Page{source, QRectF(0, 0, area.width(), source.height() * fullWidthScale)});
        top = bottom;
    }
    return pages;
}

QByteArray PrintedDocument::pdf(const CapturedView &capture)
{
    const QList<Page> pages = layOutPages(capture.logicalSize(), capture.cutLines());
    QList<QFuture<QByteArray>> encoded;
    QList<QSize> pixels;
    for (const Page &page : pages) {
        const QImage image = capture.render(page.source);
        pixels.append(image.size());
        encoded.append(QtConcurrent::run(jpeg, image));
    }
    PdfImageWriter writer;
    const QPointF margin(kMarginPoints, kMarginPoints);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QByteArray page = encoded[i].result();
        if (page.isEmpty())
            throw std::runtime_error("Printed page " + std::to_string(i + 1) +
                                     " could not be encoded");
        writer.addPage(pageSize(), pages[i].target.translated(margin), std::move(page), pixels[i]);
    }
    if (pages.isEmpty())
        throw std::runtime_error("The view to print has no size");
    return writer.write();
}
