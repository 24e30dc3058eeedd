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

CapturedView::CapturedView(std::unique_ptr<QWidget> view, QSize windowSize, qreal pixelRatio)
    : m_view(std::move(view)), m_pixelRatio(pixelRatio)
{
    // Laid out again in case the view changed since it was first laid out.
    ScreenshotController::layOut(*m_view, windowSize);
    m_size = QSize(m_view->width(), std::max(windowSize.height(), m_view->height()));
    m_cutLines = tableRowEdges(*m_view);
}

QImage CapturedView::render(const QRect &band) const
{
    QImage image(static_cast<int>(std::ceil(band.width() * m_pixelRatio)),
                 static_cast<int>(std::ceil(band.height() * m_pixelRatio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(m_pixelRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_view->render(&painter, QPoint(0, 0), QRegion(band), QWidget::DrawChildren);
    return image;
}

QCoro::Task<CapturedView> ScreenshotController::capture(std::unique_ptr<QWidget> view,
                                                        QSize windowSize,
                                                        std::chrono::milliseconds settle,
                                                        qreal pixelRatio) const
{
    layOut(*view, windowSize);
    if (settle.count() > 0)
        co_await QCoro::sleepFor(settle);
    co_return CapturedView(std::move(view), windowSize, pixelRatio);
}

void ScreenshotController::layOut(QWidget &view, QSize windowSize)
{
    view.ensurePolished();
    const int width = windowSize.width();
    view.setGeometry(0, 0, width, contentHeight(view, width));
    if (QLayout *layout = view.layout())
        layout->activate();
}
