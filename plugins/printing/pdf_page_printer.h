#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <functional>

class QPrinter;

// Prints a PDF document's pages as images rendered at the printer's resolution, each page
// centred on the paper at the largest size that fits. Safe to run on any thread.
class PdfPagePrinter
{
public:
    PdfPagePrinter() = delete;

    // The most dots per inch a page's image is rendered at: the printed timetables' images hold
    // fewer, so beyond this a page only grows larger and slower without printing any sharper.
    static constexpr int kMaxResolution = 300;

    static bool isPdf(const QByteArray &document);
    // Landscape when the first page is wider than tall.
    static QPageLayout::Orientation firstPageOrientation(const QByteArray &document);
    // Told the pages printed so far and the pages to print; false stops the print.
    using Progress = std::function<bool(int done, int total)>;

    enum class Outcome
    {
        Printed,
        Stopped,
        Failed,
    };
    // The printer's page range (from 1; 0 for all) and copies apply. Failed with a reason when
    // the document cannot be read or the printer refuses; Stopped when the progress said so, the
    // job then aborted.
    static Outcome print(const QByteArray &document, QPrinter &printer, QString &error,
                         const Progress &progress = {});
};
