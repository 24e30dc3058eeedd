#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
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
// The pixel size of every image the document holds, in the order of its pages.
QList<QSize> imageSizes(const QByteArray &pdf);
} // namespace poppler
