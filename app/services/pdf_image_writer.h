#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// Writes a PDF document whose pages each show one JPEG image. Sizes and places are in points,
// exactly as given: the page box is not rounded to whole points.
class PdfImageWriter
{
public:
    // target: where the image stands, from the page's top left corner.
    void addPage(QSizeF pageSize, QRectF target, QByteArray jpeg, QSize pixels);
    QByteArray write() const;

private:
    struct Page
    {
        QSizeF size;
        QRectF target;
        QByteArray jpeg;
        QSize pixels;
    };
    QList<Page> m_pages;
};
