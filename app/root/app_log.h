#pragma once

#include <QString>

#include <functional>

// The app module's own log: one line per call on standard output, flushed at once so that the
// host's pipe sees each line as it happens. Tests may divert it to collect the lines.
class AppLog
{
public:
    using Sink = std::function<void(const QString &line)>;

    static void write(const QString &line);
    // An empty sink restores standard output.
    static void setSink(Sink sink);
};
