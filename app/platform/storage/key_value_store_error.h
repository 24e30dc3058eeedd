#pragma once

#include <QString>

#include <stdexcept>
#include <string>
#include <utility>

// Raised when the store file, or a file beside it, cannot be written. The file and the values in
// memory are then exactly as they were before the write.
class KeyValueStoreError : public std::runtime_error
{
public:
    KeyValueStoreError(const std::string &what, QString reason, quint64 attempt = 0)
        : std::runtime_error(what), m_reason(std::move(reason)), m_attempt(attempt)
    {
    }

    // Why, in words a user understands ("the disk is full"), without paths or codes.
    const QString &reason() const { return m_reason; }
    // Which attempt to write the file failed: writes queued together fail together, with the
    // same number.
    quint64 attempt() const { return m_attempt; }

private:
    QString m_reason;
    quint64 m_attempt;
};
