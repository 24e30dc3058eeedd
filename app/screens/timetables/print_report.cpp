/*
 * Reports how a print ended: a failure shows its reason and is rethrown, and a non-empty file path
 * shows where the file was saved. The anchor is checked each time, since the widget may have gone
 * away while waiting.
 */
#include "print_report.h"

#include "screen_page.h"
#include "workbook_export.h"

#include <snack_bar.h>

#include <exception>

QString printFailedText(const QString &reason)
{
    return QStringLiteral("Could not print the timetable: ") + reason;
}

QCoro::Task<> printAndReport(QPointer<QWidget> anchor, QCoro::Task<QString> print)
{
    QString filePath;
    try {
        filePath = co_await std::move(print);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (anchor)
            SnackBar::showMessage(anchor, printFailedText(describeError(failure)),
                                  SnackBar::Kind::Error);
        std::rethrow_exception(failure);
    }
    if (anchor && !filePath.isEmpty())
        SnackBar::showMessage(anchor, exportSavedText(filePath));
}
