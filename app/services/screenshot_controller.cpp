#include "screenshot_controller.h"

#include "printed_table.h"

#include <QCoroTimer>
#include <QLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

int contentHeight(const QWidget &view, int width)
{
    return view.hasHeightForWidth() ? view.heightForWidth(width) : view.sizeHint().height();
}

QList<int> tableRowEdges(const QWidget &view)
{
    QList<int> edges;
    for (const QWidget *child : view.findChildren<QWidget *>()) {
        const auto *table = dynamic_cast<const PrintedTable *>(child);
        if (!table)
            continue;
        const int top = table->mapTo(&view, QPoint(0, 0)).y();
        for (int edge : table->rowEdges())
            edges.append(top + edge);
    }
    std::sort(edges.begin(), edges.end());
    return edges;
}

} // namespace

QCoro::Task<CapturedView> ScreenshotController::capture(std::unique_ptr<QWidget> view, QSize windowSize,
                                                        std::chrono::milliseconds settle, qreal pixelRatio) const
{
    layOut(*view, windowSize);
    if (settle.count() > 0)
        co_await QCoro::sleepFor(settle);
    co_return render(*view, windowSize, pixelRatio);
}

void ScreenshotController::layOut(QWidget &view, QSize windowSize)
{
    view.ensurePolished();
    const int width = windowSize.width();
    view.setGeometry(0, 0, width, contentHeight(view, width));
    if (QLayout *layout = view.layout())
        layout->activate();
}

CapturedView ScreenshotController::render(QWidget &view, QSize windowSize, qreal pixelRatio)
{
    // Laid out again in case the view changed while the capture waited.
    layOut(view, windowSize);
    const int width = view.width();
    const int height = std::max(windowSize.height(), view.height());
    QImage image(static_cast<int>(std::ceil(width * pixelRatio)), static_cast<int>(std::ceil(height * pixelRatio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        view.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return CapturedView{std::move(image), tableRowEdges(view)};
}
