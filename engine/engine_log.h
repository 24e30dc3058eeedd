#pragma once

#include <QString>

namespace engine {

// Writes one "[engine] ..." line to standard output. Never pass message payloads here: they may
// carry tokens or passwords.
void logWarning(const QString &text);

} // namespace engine
