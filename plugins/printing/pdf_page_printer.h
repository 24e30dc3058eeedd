#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>

class QPrinter;

// Prints a PDF document's pages as images rendered at the printer's resolution, each page
// centred on the paper at the largest size that fits. Safe to run on any thread.
class PdfPagePrinter
{
public:
    PdfPagePrinter() = delete;

    // The most dots per inch a page's image is rendered at: beyond this it grows large without
    // printing any sharper.
    static constexpr int kMaxResolution = 600;

    static bool isPdf(const QByteArray &document);
    // Landscape when the first page is wider than tall.
    static QPageLayout::Orientation firstPageOrientation(const QByteArray &document);
    // The printer's page range (from 1; 0 for all) and copies apply. False with a reason when
    // the document cannot be read or the printer refuses.
    static bool print(const QByteArray &document, QPrinter &printer, QString &error);
};
