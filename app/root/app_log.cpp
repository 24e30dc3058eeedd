/*
 * Sends each line to the process-wide sink when one is set; otherwise writes it as UTF-8 plus a
 * newline to standard output and flushes.
 */
#include "app_log.h"

#include <cstdio>
#include <utility>

namespace {

AppLog::Sink &sink()
{
    static AppLog::Sink current;
    return current;
}

} // namespace

void AppLog::write(const QString &line)
{
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void AppLog::setSink(Sink sink_)
{
    sink() = std::move(sink_);
}
