#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

// Reads the store file whole, but never waits on what stands in its place nor reads it without
// end: a FIFO would hold the start until something wrote to it, and a link to a device such as
// /dev/zero never ends.
namespace store_file_bytes {

struct Missing
{
};
// Why the file cannot be read, in words for the log (never its content).
struct Refused
{
    const char *reason;
};
using Read = std::variant<Missing, QByteArray, Refused>;

// The bytes of the regular file at path (after following links), at most maxBytes of them.
Read read(const QString &path, qint64 maxBytes);

} // namespace store_file_bytes
