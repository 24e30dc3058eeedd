/*
 * Sends the app's last-resort errors to the log. Each report first drops any text that names a
 * keyboard-state assertion, then writes a tag, the text and the calling thread's stack trace
 * through AppLog. Once install has swapped in the message handler, Qt's critical and fatal
 * messages reach the framework reporter, and other messages go on to the handler that was there
 * before. Exceptions are turned into text by rethrowing them.
 */
#include "error_hooks.h"

#include "app_log.h"

#include <QtGlobal>

#include <array>
#include <cstdlib>
#include <execinfo.h>

namespace {

// Case-sensitive substrings: an error text that contains any one of them is dropped before
// logging, whatever else it says.
constexpr std::array<const char *, 5> keyboardStateTexts = {
    "_pressedKeys.containsKey",
    "KeyDownEvent is dispatched",
    "KeyUpEvent is dispatched",
    "physical key is already pressed",
    "physical key is not pressed",
};

// The handler Qt had before install, kept so that debug, info and warning messages still reach it;
// when it is null those messages are not passed on.
QtMessageHandler previousHandler = nullptr;
bool installed = false;

void logReport(const QString &tag, const QString &errorText)
{
    // The filter runs before the stack is captured, so a dropped text costs no backtrace.
    if (ErrorHooks::_isWindowsKeyboardBug(errorText))
        return;
    // Example: reportZoneError("x") writes "[ZoneError] x", a newline, then the frames numbered
    // from #0, where #0 is logReport itself.
    AppLog::write(tag + errorText + QLatin1Char('\n') + ErrorHooks::stackTrace());
}

void handleQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only critical and fatal messages are reported, and they are not also passed to the previous
    // handler.
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        // Qt itself still ends the program after a fatal message once this returns.
        ErrorHooks::reportFrameworkError(message);
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

bool ErrorHooks::_isWindowsKeyboardBug(const QString &errorText)
{
    for (const char *text : keyboardStateTexts) {
        if (errorText.contains(QLatin1String(text), Qt::CaseSensitive))
            return true;
    }
    return false;
}

void ErrorHooks::install()
{
    // Without the flag a second call would store handleQtMessage as its own previous handler, and
    // it would then call itself for every ordinary message.
    if (installed)
        return;
    installed = true;
    previousHandler = qInstallMessageHandler(handleQtMessage);
}

bool ErrorHooks::isInstalled()
{
    return installed;
}

void ErrorHooks::reportZoneError(const QString &errorText)
{
    logReport(QStringLiteral("[ZoneError] "), errorText);
}

void ErrorHooks::reportZoneError(const std::exception_ptr &error)
{
    reportZoneError(describe(error));
}

bool ErrorHooks::reportPlatformError(const QString &errorText)
{
    logReport(QStringLiteral("[PlatformError] "), errorText);
    return true;
}

void ErrorHooks::reportFrameworkError(const QString &errorText)
{
    logReport(QStringLiteral("[FrameworkError] "), errorText);
}

void ErrorHooks::reportFrameworkError(const std::exception_ptr &error)
{
    reportFrameworkError(describe(error));
}

QString ErrorHooks::describe(const std::exception_ptr &error)
{
    // A null exception_ptr cannot be rethrown, so it gets a fixed text.
    if (!error)
        return QStringLiteral("unknown error");
    try {
        // Rethrowing is how the exception's type is seen; the catch clauses then choose the text.
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        // A plug-in's error gives "code: message"; its details may carry user data and stay out.
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("an exception that is not a std::exception");
    }
}

QString ErrorHooks::stackTrace()
{
    std::array<void *, 64> frames{};
    // At most 64 frames are taken; on a deeper stack the outermost frames are cut off.
    const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
    // backtrace_symbols returns one malloc'ed block holding every string, hence the single free
    // below; when it fails it returns null and each frame prints as "?".
    char **symbols = backtrace_symbols(frames.data(), count);
    QString trace;
    // The first frame is this function.
    for (int i = 1; i < count; ++i) {
        trace += QStringLiteral("#%1 ").arg(i - 1);
        trace += symbols ? QString::fromLocal8Bit(symbols[i]) : QStringLiteral("?");
        // No newline follows the last frame, so the trace has no trailing line break.
        if (i + 1 < count)
            trace += QLatin1Char('\n');
    }
    std::free(symbols);
    return trace;
}
