#include "printed_document.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr double kRuleWidth = 1.0;

QPageLayout a4Landscape()
{
    const double margin = PrintedDocument::kMarginPoints;
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(margin, margin, margin, margin),
                       QPageLayout::Point);
}

// The lowest cut line above `limit` that still leaves something on the page, or `limit` itself.
double pageEnd(const QList<int> &cutLines, double top, double limit)
{
    double end = limit;
    bool found = false;
    for (int line : cutLines) {
        if (line > top + 0.5 && line <= limit) {
            end = line;
            found = true;
        }
    }
    return found ? end : limit;
}

} // namespace

QSizeF PrintedDocument::pageSize()
{
    return QPageSize(QPageSize::A4).size(QPageSize::Point).transposed();
}

QSizeF PrintedDocument::contentArea()
{
    return pageSize() - QSizeF(2 * kMarginPoints, 2 * kMarginPoints);
}

QList<PrintedDocument::Page> PrintedDocument::layOutPages(const CapturedView &capture)
{
    const QSizeF area = contentArea();
    const QSizeF size = capture.logicalSize();
    if (size.isEmpty())
        return {};
    const double fullWidthScale = area.width() / size.width();
    const double pageHeight = area.height() / fullWidthScale;
    if (size.height() <= pageHeight) {
        const double scale = std::min(fullWidthScale, area.height() / size.height());
        const QSizeF placed = size * scale;
        const QPointF corner((area.width() - placed.width()) / 2, (area.height() - placed.height()) / 2);
        return {Page{QRectF(QPointF(0, 0), size), QRectF(corner, placed)}};
    }
    QList<Page> pages;
    for (double top = 0; top < size.height();) {
        double bottom = size.height();
        double shown = bottom;
        if (top + pageHeight < size.height()) {
            bottom = pageEnd(capture.cutLines, top, top + pageHeight - kRuleWidth);
            // The rule at the cut closes this page's last row and opens the next page's first.
            shown = bottom + kRuleWidth;
        }
        const QRectF source(0, top, size.width(), shown - top);
        pages.append(Page{source, QRectF(0, 0, area.width(), source.height() * fullWidthScale)});
        top = bottom;
    }
    return pages;
}

QByteArray PrintedDocument::pdf(const CapturedView &capture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // The writer would place the content area's corner on whole device pixels; the pages
        // are placed here, to the fraction of a point, from the paper's corner instead.
        QPageLayout layout = a4Landscape();
        layout.setMode(QPageLayout::FullPageMode);
        writer.setPageLayout(layout);
        writer.setCreator(QString());
        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error("The PDF writer could not start the document");
        // Points from the content area's corner; the writer's own unit is its resolution.
        const double pointScale = writer.resolution() / 72.0;
        painter.scale(pointScale, pointScale);
        painter.translate(kMarginPoints, kMarginPoints);
        const qreal ratio = capture.image.devicePixelRatio();
        const QList<Page> pages = layOutPages(capture);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            const QRectF &source = pages[i].source;
            painter.drawImage(pages[i].target, capture.image,
                              QRectF(source.topLeft() * ratio, source.size() * ratio));
        }
        if (!painter.end())
            throw std::runtime_error("The PDF writer could not finish the document");
    }
    if (bytes.isEmpty())
        throw std::runtime_error("The PDF writer wrote nothing");
    return bytes;
}
