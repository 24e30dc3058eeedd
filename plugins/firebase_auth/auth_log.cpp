/*
 * Prints one tagged line and flushes it so it appears at once.
 */
#include "auth_log.h"

#include <cstdio>

void authLog(const QString &text)
{
    std::fprintf(stdout, "[firebase_auth] %s\n", text.toUtf8().constData());
    std::fflush(stdout);
}
