/*
 * Fills TimetablePrinting with the export service's operations and runs work nobody waits for,
 * catching whatever it throws and passing it to uncaughtError, or printing it when there is none.
 */
#include "timetable_printing.h"

#include "screen_page.h"
#include "workbook_export.h"

#include <platform_binding.h>
#include <share.h>
#include <timetable_export_service.h>

#include <cstdio>
#include <utility>

namespace {

// Without a receiver the failure is printed to stdout and flushed at once, so the line shows even
// if the process stops soon after.
QCoro::Task<> reportFailure(QCoro::Task<> work, std::function<void(std::exception_ptr)> report)
{
    try {
        co_await std::move(work);
    } catch (...) {
        if (report) {
            report(std::current_exception());
        } else {
            std::printf("[TimetablePrinting] failed: %s\n",
                        qUtf8Printable(describeError(std::current_exception())));
            std::fflush(stdout);
        }
    }
}

} // namespace

TimetablePrinting TimetablePrinting::service(std::function<void(std::exception_ptr)> uncaughtError)
{
    return TimetablePrinting{
        .printTimetable = &TimetableExportService::printTimetable,
        .exportToExcel = &TimetableExportService::exportToExcel,
        .printTeacherTimetable = &TimetableExportService::printTeacherTimetable,
        .printFullTimetable = &TimetableExportService::printFullTimetable,
        .chooseSavePath = &askWhereToSave,
        .openFolder = [](QString filePath) -> QCoro::Task<> {
            return Share::openFolder(PlatformBinding::messenger(), std::move(filePath));
        },
        .uncaughtError = std::move(uncaughtError),
    };
}

// The coroutine's parameters live in its own frame, so the work and a copy of uncaughtError need
// nothing of this object after the call.
void TimetablePrinting::start(QCoro::Task<> work) const
{
    reportFailure(std::move(work), uncaughtError);
}
