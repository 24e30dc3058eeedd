#pragma once

#include <QByteArray>
#include <QFuture>
#include <QPointer>

#include <chrono>

class QWidget;

// How far a print's pages are, over the main window: when the document is not done after a
// moment, a dialog with a determinate bar, "Page n of m" and "Cancel", which cancels the print.
// It closes itself when the document is done or cancelled.
class PrintProgress
{
public:
    PrintProgress() = delete;

    // Shown only for a document that is not done after this long, so that a print that takes
    // more than a second always shows it and a quick one never flashes it.
    static constexpr std::chrono::milliseconds kShowAfter{400};

    static void watch(QWidget *window, QFuture<QByteArray> document);
};
