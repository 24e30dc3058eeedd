/*
 * Awaits a printing task so that a failure reaches the uncaughtError callback when one is set, or
 * otherwise is printed to standard output.
 */
#include "timetable_printing.h"

#include <cstdio>
#include <utility>

namespace {

QCoro::Task<> reportFailure(QCoro::Task<> work, std::function<void(std::exception_ptr)> report)
{
    try {
        co_await std::move(work);
    } catch (...) {
        if (report) {
            report(std::current_exception());
        } else {
            try {
                // Rethrows the current exception inside a nested try to reach what().
                throw;
            } catch (const std::exception &e) {
                std::printf("[TimetablePrinting] failed: %s\n", e.what());
            } catch (...) {
                std::printf("[TimetablePrinting] failed\n");
            }
            std::fflush(stdout);
        }
    }
}

} // namespace

void TimetablePrinting::start(QCoro::Task<> work) const
{
    reportFailure(std::move(work), uncaughtError);
}
