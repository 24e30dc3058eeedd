#pragma once

#include <QVariant>

namespace engine {

// True for the values that may cross a channel: null, bool, 64-bit integer (int is accepted),
// double, string, bytes, and lists or string-keyed maps of such values.
bool isStandardValue(const QVariant &value);

// The same value with every int widened to qint64, so that a receiver sees one integer type
// whatever the sender used. Only meaningful for values that pass isStandardValue.
QVariant normalizedStandardValue(const QVariant &value);

} // namespace engine
