#pragma once

#include "printed_sheet.h"

#include <school.h>

#include <QByteArray>
#include <QFuture>
#include <QSize>
#include <QString>

#include <functional>

// Builds a print's PDF document on worker threads, so that the window stays responsive however
// many pages it has: the view is made and laid out at the window's width, its pages rendered at
// the pixel ratio, several at once, and written as one document.
class PrintJob
{
public:
    PrintJob() = delete;

    using ViewMaker = std::function<PrintedSheet()>;

    // The future's progress runs from 0 to the number of pages as they are rendered, its text
    // "Page n of m". Cancelling it stops the work; it then has no result. A failure is stored
    // in it and rethrown by its result.
    static QFuture<QByteArray> start(ViewMaker makeView, QSize windowSize, qreal pixelRatio);

    // Cancels every document still being built and waits until their workers have stopped.
    // Runs by itself while the application object is destroyed, before it takes the fonts that
    // the workers lay out and paint with. Call it on the UI thread.
    static void stopAll();

    // The file name a print of the school's view of `subject` (a class, a teacher) proposes:
    // named like the class's exported workbook, without the e-mail's part, as a PDF file.
    static QString fileName(const School &school, const QString &subject);
};
