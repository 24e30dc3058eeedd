#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <stdexcept>
#include <utility>

// Raised when the store file cannot be written. The file and the values in memory are then
// exactly as they were before the write.
class KeyValueStoreError : public std::runtime_error
{
public:
    KeyValueStoreError(const std::string &what, QString reason)
        : std::runtime_error(what), m_reason(std::move(reason))
    {
    }

    // Why, in words a user understands ("the disk is full"), without paths or codes.
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

// String values under string keys, kept in one per-user JSON file (an object of strings).
// Every write replaces the whole file atomically, so the file on disk is always either the
// previous or the new complete content.
class KeyValueStore
{
public:
    // Reads the file at once. A file that is missing starts an empty store; a file that cannot
    // be opened or read is moved aside (never over an earlier one) and the store starts empty.
    // When it cannot even be moved, every write is refused, so that it is never replaced.
    // Temporary files that an interrupted write left beside the file are removed.
    explicit KeyValueStore(QString filePath = defaultFilePath());

    // The file in the user's application data folder.
    static QString defaultFilePath();

    const QString &filePath() const { return m_filePath; }

    std::optional<QString> getString(const QString &key) const;

    // Both complete once the file is written; they throw KeyValueStoreError when it cannot be.
    QCoro::Task<> setString(QString key, QString value);
    // Several values in one write of the file: all of them are stored, or none.
    QCoro::Task<> setStrings(QList<std::pair<QString, QString>> values);
    QCoro::Task<> remove(QString key);

    // Copies the key's present value into a file of its own beside the store file, never over
    // an existing one, and returns that file's path. Throws KeyValueStoreError when it cannot.
    QString keepValueAside(const QString &key) const;

private:
    // A value with its JSON string literal, made once per value so that a write re-encodes
    // only what changed.
    struct Entry
    {
        QString value;
        QByteArray literal;
    };
    using Entries = QMap<QString, Entry>;

    static Entry makeEntry(const QString &value);
    void load();
    void removeStaleTemporaries() const;
    void keepAside(const char *reason);
    void writeFile(const Entries &entries) const;

    QString m_filePath;
    Entries m_entries;
    // Set when a file that could not be read is still in place: writing would replace it.
    bool m_writesRefused = false;
};
