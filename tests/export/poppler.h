#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// What poppler's tools read from a PDF document.
namespace poppler {

struct Info
{
    int pages = 0;
    QSizeF pageSize; // points
    QString producer;
    QString creator;
    QString title;
};

Info info(const QByteArray &pdf);
// Every page rendered at `dpi`.
QList<QImage> render(const QByteArray &pdf, int dpi);
// The placement, in points from the page's top left corner, of every image on page `page`
// (from 1), as the SVG that poppler converts the page into gives it.
QList<QRectF> imagePlacements(const QByteArray &pdf, int page = 1);

} // namespace poppler
