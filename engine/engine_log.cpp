/*
 * Formats the warning as one UTF-8 line and flushes it at once, ahead of stdout's buffering.
 */
#include "engine_log.h"

#include <cstdio>

namespace engine {

void logWarning(const QString &text)
{
    const QByteArray line = QStringLiteral("[engine] %1\n").arg(text).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace engine
