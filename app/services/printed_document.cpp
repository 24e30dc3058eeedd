#include "printed_document.h"

#include "pdf_image_writer.h"

#include <QBuffer>
#include <QFuture>
#include <QImageWriter>
#include <QPageSize>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <numeric>
#include <optional>
#include <stdexcept>

#include <sys/resource.h>
#include <unistd.h>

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

// The row that a page ending at `end` cuts when all that the row would carry over to the next
// page, below `end`, holds no text; nullopt when the page ends between rows or cuts through
// text. Such a row is better closed at `end` than continued on a page of its own.
std::optional<PrintedSheet::RowEnd> textlessRowRest(const CapturedView &capture, int end)
{
    const QList<int> &cutLines = capture.cutLines();
    if (std::binary_search(cutLines.begin(), cutLines.end(), end))
        return std::nullopt;
    const QList<PrintedSheet::RowEnd> &rows = capture.rowEnds();
    const auto cut = std::find_if(rows.begin(), rows.end(), [end](const PrintedSheet::RowEnd &row) {
        return row.bottom > end;
    });
    if (cut == rows.end() || cut->textBottom > end ||
        !std::binary_search(cutLines.begin(), cutLines.end(), cut->bottom))
        return std::nullopt;
    return *cut;
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    // Empty tells the caller that the page could not be encoded.
    return writer.write(image) ? bytes : QByteArray();
}

struct EncodedPage
{
    QByteArray jpeg;
    QSize pixels;
};

// How much lower than the window's a page worker's priority is, in nice steps.
constexpr int kWorkerNiceSteps = 5;

// Pages are rendered here rather than on the global pool, whose threads may be the ones waiting
// for them. One core is left for the window, which keeps drawing and answering while they work.
QThreadPool &pagePool()
{
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return created;
    }();
    return *pool;
}

// Puts the calling page worker below the window's thread, once per thread: the scheduler then
// gives the window its time first. A nice value belongs to a thread on Linux, and Qt's own
// thread priorities do not change it for ordinary threads.
void lowerThisWorkersPriority()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    const auto thread = static_cast<id_t>(::gettid());
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, std::min(19, nice + kWorkerNiceSteps));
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

int PrintedDocument::smallestTextPixels(int captureWidth)
{
    // Every page is printed at the content area's full width.
    const double pointsPerPixel = contentArea().width() / std::max(1, captureWidth);
    return static_cast<int>(std::ceil(kSmallestTextPoints / pointsPerPixel - 1e-9));
}

QList<PrintedDocument::Page> PrintedDocument::layOutPages(const CapturedView &capture)
{
    const QSizeF area = contentArea();
    const QSize size = capture.logicalSize();
    if (size.isEmpty())
        return {};
    const double scale = area.width() / size.width();
    const double pageHeight = area.height() / scale;
    if (capture.contentBottom() <= pageHeight) {
        // The padding below the content only as far as the page has room for it.
        const QSize shown(size.width(),
                          std::min(size.height(), static_cast<int>(std::floor(pageHeight))));
        // Placed as the window showed it, as far as the window's height fits on the page.
        const double frameHeight = std::max<double>(
            shown.height(), std::min<double>(capture.windowSize().height(), pageHeight));
        const double placedScale = std::min(scale, area.height() / frameHeight);
        const QPointF corner((area.width() - shown.width() * placedScale) / 2,
                             (area.height() - frameHeight * placedScale) / 2);
        return {Page{{QRect(QPoint(0, 0), shown)}, QRectF(corner, QSizeF(shown) * placedScale)}};
    }
    // Whole logical pixels per page, one kept free for the rule that closes its last row.
    const int rows = static_cast<int>(std::floor(pageHeight)) - kRuleWidth;
    const QRect header = capture.repeatedHeader();
    QList<Page> pages;
    for (int top = 0; top < capture.contentBottom();) {
        QList<QRect> sources;
        int room = rows;
        // A page that continues the table below its header rows repeats them, unless they would
        // leave too little room for anything else.
        if (!header.isEmpty() && top >= header.bottom() + 1 && header.height() <= rows / 2) {
            sources.append(header);
            room -= header.height();
        }
        int bottom = size.height();
        int shown = std::min(bottom, top + room + kRuleWidth);
        std::optional<PrintedSheet::RowEnd> rowRest;
        if (top + room < capture.contentBottom()) {
            bottom = pageEnd(capture.cutLines(), top, top + room);
            // The rule at the cut closes this page's last row and opens the next page's first.
            shown = bottom + kRuleWidth;
            rowRest = textlessRowRest(capture, bottom);
        }
        sources.append(QRect(0, top, size.width(), shown - top));
        if (rowRest) {
            // The row's own closing rule ends this page in place of the row's text-free rest,
            // and the next page goes on below that rule.
            sources.last().setBottom(bottom - 1);
            sources.append(QRect(0, rowRest->rule, size.width(), kRuleWidth));
            bottom = rowRest->bottom;
        }
        const int height =
            std::accumulate(sources.begin(), sources.end(), 0,
                            [](int sum, const QRect &r) { return sum + r.height(); });
        pages.append(Page{sources, QRectF(0, 0, area.width(), height * scale)});
        top = bottom;
    }
    return pages;
}

std::optional<QByteArray> PrintedDocument::pdf(const CapturedView &capture,
                                               const Progress &progress, const PrintStop &stop)
{
    const QList<Page> pages = layOutPages(capture);
    if (pages.isEmpty())
        throw std::runtime_error("The view to print has no size");
    const int total = static_cast<int>(pages.size());
    std::atomic<int> done{0};
    std::atomic<bool> cancelled{false};
    QList<int> indexes(total);
    std::iota(indexes.begin(), indexes.end(), 0);
    const PrintStop stopped = [&] {
        if (!cancelled.load() && stop && stop())
            cancelled = true;
        return cancelled.load();
    };
    std::function<EncodedPage(int)> renderPage = [&](int index) {
        lowerThisWorkersPriority();
        if (stopped())
            return EncodedPage{};
        const QImage image = capture.render(pages[index].sources, stopped);
        if (stopped())
            return EncodedPage{};
        EncodedPage page{jpeg(image), image.size()};
        if (progress && !progress(++done, total))
            cancelled = true;
        return page;
    };
    QFuture<EncodedPage> encoded = QtConcurrent::mapped(&pagePool(), indexes, renderPage);
    encoded.waitForFinished();
    if (cancelled.load())
        return std::nullopt;
    PdfImageWriter writer;
    const QPointF margin(kMarginPoints, kMarginPoints);
    for (int i = 0; i < total; ++i) {
        EncodedPage page = encoded.resultAt(i);
        if (page.jpeg.isEmpty())
            throw std::runtime_error("Printed page " + std::to_string(i + 1) +
                                     " could not be encoded");
        writer.addPage(pageSize(), pages[i].target.translated(margin), std::move(page.jpeg),
                       page.pixels);
    }
    return writer.write();
}
