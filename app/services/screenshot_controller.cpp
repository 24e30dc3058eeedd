/*
 * Lays a sheet out once, at the window's width, when the view is made, then paints chosen
 * horizontal bands of it into one image, stacked top to bottom at the pixel ratio.
 */
#include "screenshot_controller.h"

#include <QPainter>

#include <cmath>

CapturedView::CapturedView(PrintedSheet sheet, QSize windowSize, qreal pixelRatio,
                           int floorPixelSize, const PrintStop &stop)
    : m_sheet(std::move(sheet)), m_windowSize(windowSize), m_pixelRatio(pixelRatio)
{
    m_sheet.layOut(windowSize.width(), floorPixelSize, stop);
}

QImage CapturedView::render(const QList<QRect> &bands, const PrintStop &stop) const
{
    int height = 0;
    for (const QRect &band : bands)
        height += band.height();
    const int width = bands.isEmpty() ? 0 : bands.first().width();
    // Device pixels are rounded up: 1001 logical pixels at ratio 2 give 2002.
    QImage image(static_cast<int>(std::ceil(width * m_pixelRatio)),
                 static_cast<int>(std::ceil(height * m_pixelRatio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(m_pixelRatio);
    // The white fill is the page background wherever the sheet leaves pixels unpainted, including
    // after a stop.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PrintedFonts fonts;
    int y = 0;
    for (const QRect &band : bands) {
        painter.save();
        painter.setClipRect(QRect(0, y, band.width(), band.height()));
        // This maps the band's top to y in the image: a band whose top is at 1200, drawn at y 500,
        // is shifted up by 700.
        painter.translate(-band.left(), y - band.top());
        m_sheet.paint(painter, fonts, band, stop);
        painter.restore();
        y += band.height();
    }
    return image;
}
