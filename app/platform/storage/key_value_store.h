#pragma once

#include <QMap>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <stdexcept>

// Raised when the store file cannot be written. The file and the values in memory are then
// exactly as they were before the write.
class KeyValueStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// String values under string keys, kept in one per-user JSON file (an object of strings).
// Every write replaces the whole file atomically, so the file on disk is always either the
// previous or the new complete content.
class KeyValueStore
{
public:
    // Reads the file at once. A file that is missing starts an empty store; a file that cannot
    // be read is moved aside (never over an earlier one) and the store starts empty.
    explicit KeyValueStore(QString filePath = defaultFilePath());

    // The file in the user's application data folder.
    static QString defaultFilePath();

    const QString &filePath() const { return m_filePath; }

    std::optional<QString> getString(const QString &key) const;

    // Both complete once the file is written; they throw KeyValueStoreError when it cannot be.
    QCoro::Task<> setString(QString key, QString value);
    QCoro::Task<> remove(QString key);

private:
    void load();
    void keepAside(const char *reason);
    void writeFile(const QMap<QString, QString> &values) const;

    QString m_filePath;
    QMap<QString, QString> m_values;
};
