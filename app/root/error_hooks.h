#pragma once

#include <QString>

#include <exception>

// The app's three last-resort error reporters. Each drops the toolkit's assertion messages about
// its bookkeeping of pressed keys, which are noise, and logs everything else with a stack trace:
//   - uncaught errors of asynchronous work that nobody awaits ("[ZoneError] "),
//   - errors that plug-ins report where no caller can take them ("[PlatformError] "),
//   - errors of the toolkit itself: Qt's critical and fatal messages, and exceptions escaping the
//     widget code that the module runs itself ("[FrameworkError] ").
class ErrorHooks
{
public:
    // True when the error text names one of the keyboard-state assertions (case-sensitive).
    static bool _isWindowsKeyboardBug(const QString &errorText);

    // Routes Qt's critical and fatal messages to reportFrameworkError; other messages go on to the
    // handler that was installed before. Installing twice changes nothing.
    static void install();
    static bool isInstalled();

    static void reportZoneError(const QString &errorText);
    static void reportZoneError(const std::exception_ptr &error);
    // Answers whether the error counts as handled, which it always does.
    static bool reportPlatformError(const QString &errorText);
    static void reportFrameworkError(const QString &errorText);
    static void reportFrameworkError(const std::exception_ptr &error);

    // The text of an exception: what() for std::exception, a fixed text for anything else.
    static QString describe(const std::exception_ptr &error);
    // The calling thread's stack, one frame per line.
    static QString stackTrace();
};
