/*
 * Reports failures of work that nobody awaits. describeError turns any stored exception into text.
 * ScreenPage::runUnawaited wraps a task in a coroutine that catches whatever it throws and sends
 * it to uncaughtError; when nothing listens, or the page is gone, it goes to stdout instead.
 */
#include "screen_page.h"

#include "confirmation_dialog.h"

#include <QMetaMethod>
#include <QPointer>

#include <cstdio>
#include <utility>

QString describeError(const std::exception_ptr &error)
{
    // Rethrowing is the only way to inspect an exception_ptr: a standard exception gives what(),
    // read as UTF-8, and anything else gives a fixed text.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QCoro::Task<> actWhenConfirmed(QPointer<QWidget> anchor, QString title, QString text,
                               QString confirmLabel, std::function<QCoro::Task<>()> act)
{
    const bool yes = co_await ConfirmationDialog::ask(anchor, title, text, confirmLabel);
    if (yes)
        co_await act();
}

namespace {

void log(const char *page, const char *what, const std::exception_ptr &error)
{
    // Flushed so the line is written at once instead of waiting in stdout's buffer.
    std::printf("[%s] %s failed: %s\n", page, what, qUtf8Printable(describeError(error)));
    std::fflush(stdout);
}

QCoro::Task<> guarded(QCoro::Task<> running, QPointer<ScreenPage> page, QByteArray pageName,
                      const char *what,
                      void (*report)(ScreenPage *, const std::exception_ptr &, const char *))
{
    try {
        co_await std::move(running);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The page may have been destroyed while the task ran; in that case the class name, copied
        // before the wait, labels the log line.
        if (page)
            report(page, error, what);
        else
            log(pageName.constData(), what, error);
    }
}

} // namespace

void ScreenPage::runUnawaited(QCoro::Task<> task, const char *what)
{
    guarded(std::move(task), QPointer<ScreenPage>(this), QByteArray(metaObject()->className()),
            what, [](ScreenPage *page, const std::exception_ptr &error, const char *name) {
                page->_reportUncaught(error, name);
            });
}

void ScreenPage::_reportUncaught(const std::exception_ptr &error, const char *what)
{
    // Emitting with no receiver would drop the failure, so it is logged instead.
    if (isSignalConnected(QMetaMethod::fromSignal(&ScreenPage::uncaughtError))) {
        Q_EMIT uncaughtError(error);
        return;
    }
    log(metaObject()->className(), what, error);
}
