/*
 * Loads a PDF held in memory and draws each page of the printer's range as one image, scaled to
 * fit the paper and centred on it. Progress is reported after each page, and the job is aborted
 * when the callback returns false. The same in-memory loader backs the readability and orientation
 * checks, so a document counts as a PDF only when it loads and has at least one page.
 */
#include "pdf_page_printer.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A loaded document with the buffer it reads from, which must outlive it.
struct LoadedPdf
{
    // Members are built in the order declared, so the bytes exist before the buffer points at
    // them. They are destroyed in reverse, so the document goes before the buffer it reads.
    QByteArray bytes;
    QBuffer buffer{&bytes};
    QPdfDocument document;

    explicit LoadedPdf(const QByteArray &data) : bytes(data)
    {
        buffer.open(QIODevice::ReadOnly);
        document.load(&buffer);
    }

    bool isReady() const
    {
        return document.status() == QPdfDocument::Status::Ready && document.pageCount() > 0;
    }
};

// Why a job could not start: for a print to a file, why that file cannot be written.
QString startFailure(const QPrinter &printer)
{
    const QString file = printer.outputFileName();
    if (file.isEmpty())
        return QStringLiteral("The printer could not start the job");
    QFile probe(file);
    // The probe opens for appending so that an existing file is not truncated, and a file it
    // created only for the test is removed again.
    const bool existed = probe.exists();
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("Could not write ") + file + QStringLiteral(": ") +
               probe.errorString();
    probe.close();
    if (!existed)
        probe.remove();
    return QStringLiteral("Could not write ") + file;
}

} // namespace

bool PdfPagePrinter::isPdf(const QByteArray &document)
{
    return LoadedPdf(document).isReady();
}

QPageLayout::Orientation PdfPagePrinter::firstPageOrientation(const QByteArray &document)
{
    LoadedPdf pdf(document);
    if (!pdf.isReady())
        return QPageLayout::Portrait;
    const QSizeF size = pdf.document.pagePointSize(0);
    return size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

PdfPagePrinter::Outcome PdfPagePrinter::print(const QByteArray &document, QPrinter &printer,
                                              QString &error, const Progress &progress)
{
    LoadedPdf pdf(document);
    if (!pdf.isReady()) {
        error = QStringLiteral("The document is not a readable PDF file");
        return Outcome::Failed;
    }
    const int count = pdf.document.pageCount();
    // A range value of 0 means the whole document, and values past the end are clamped: from 5 on
    // a 3-page document prints page 3 only. A range that ends before it starts gives a total of 0
    // and draws no page.
    const int first = printer.fromPage() > 0 ? std::min(printer.fromPage(), count) : 1;
    const int last = printer.toPage() > 0 ? std::min(printer.toPage(), count) : count;
    // The dialog may have chosen a printer that reports more than a page image needs.
    if (printer.resolution() > kMaxResolution)
        printer.setResolution(kMaxResolution);
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = startFailure(printer);
        return Outcome::Failed;
    }
    const QRectF paper = printer.pageLayout().paintRectPixels(printer.resolution());
    // Page sizes are in points, 72 per inch, so at 300 dpi one point is about 4.17 dots.
    const double dotsPerPoint = printer.resolution() / 72.0;
    const int total = std::max(0, last - first + 1);
    if (progress && !progress(0, total)) {
        printer.abort();
        return Outcome::Stopped;
    }
    for (int page = first; page <= last; ++page) {
        if (page > first && !printer.newPage()) {
            error = QStringLiteral("The printer refused a new page");
            return Outcome::Failed;
        }
        const QSizeF points = pdf.document.pagePointSize(page - 1);
        // The smaller ratio keeps the whole page on the paper. An A4 page of 595 by 842 points is
        // 2479 by 3508 dots; on a 2400 by 3400 paint area the scale is 0.968, giving an image of
        // 2400 by 3396.
        const double scale = std::min(paper.width() / (points.width() * dotsPerPoint),
                                      paper.height() / (points.height() * dotsPerPoint));
        const QSize pixels(static_cast<int>(std::lround(points.width() * dotsPerPoint * scale)),
                           static_cast<int>(std::lround(points.height() * dotsPerPoint * scale)));
        const QImage image = pdf.document.render(page - 1, pixels);
        if (image.isNull()) {
            error = QStringLiteral("Page %1 could not be rendered").arg(page);
            return Outcome::Failed;
        }
        // The painter's origin is the paper's printable corner.
        const QPointF corner((paper.width() - pixels.width()) / 2,
                             (paper.height() - pixels.height()) / 2);
        // In the example above the image is drawn at (0, 2), leaving equal margins above and below
        // it.
        painter.drawImage(corner, image);
        if (progress && !progress(page - first + 1, total)) {
            printer.abort();
            return Outcome::Stopped;
        }
    }
    if (!painter.end()) {
        error = QStringLiteral("The printer could not finish the job");
        return Outcome::Failed;
    }
    return Outcome::Printed;
}
