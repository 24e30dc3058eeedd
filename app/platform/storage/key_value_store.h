#pragma once

#include "key_value_store_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <variant>

class QObject;

// String values under string keys, kept in one per-user JSON file (an object of strings).
// Every write replaces the whole file atomically, so the file on disk is always either the
// previous or the new complete content, whenever the process ends.
//
// The file is written on a thread of the store's own, one write after another in the order they
// were asked for: the thread that asks never waits for the disk. Writes that queue up behind
// one under way are written together, as their combined latest state.
class KeyValueStore
{
public:
    // A value, or instead its JSON string literal (UTF-8, quotes included) as pieces that are
    // written one after another. A maker that keeps the literal's pieces from one write to the
    // next saves the store from encoding and copying the whole value at every write; the value
    // itself is then only read back from the literal when it is asked for.
    struct MadeValue
    {
        QString value;
        QList<QByteArray> literal;
    };
    // Makes a value on the writing thread when the write's turn comes; of several makers queued
    // for one key only the latest ever runs. It must only use what it owns (copies of Qt's
    // implicitly shared values are fine).
    using ValueMaker = std::function<MadeValue()>;

    // One change of a write: a new value, a value made on the writing thread, or a removal.
    struct Change
    {
        struct Removal
        {
        };
        QString key;
        std::variant<QString, ValueMaker, Removal> what;

        static Change set(QString key, QString value) { return {std::move(key), std::move(value)}; }
        static Change make(QString key, ValueMaker maker) { return {std::move(key), std::move(maker)}; }
        static Change remove(QString key) { return {std::move(key), Removal{}}; }
    };

    // Reads the file at once. A file that is missing starts an empty store; a file that cannot
    // be opened or read is moved aside (never over an earlier one) and the store starts empty.
    // A file in which a key stands more than once is read with each key's last value, once a
    // copy of it is kept aside the same way. When it cannot even be moved or copied, every write
    // is refused, so that it is never replaced.
    // Temporary files that an interrupted write left beside the file are removed.
    explicit KeyValueStore(QString filePath = defaultFilePath());
    // Writes what is still queued before it returns.
    ~KeyValueStore();

    KeyValueStore(const KeyValueStore &) = delete;
    KeyValueStore &operator=(const KeyValueStore &) = delete;

    // The file in the user's application data folder.
    static QString defaultFilePath();

    const QString &filePath() const { return m_filePath; }
    // Where the file was moved because it could not be read, or copied because it could not be
    // read as written; absent when it was read as it stands.
    const std::optional<QString> &keptAsideFile() const { return m_keptAsideFile; }
    enum class KeptAsideReason
    {
        // Nothing of it was read: the store started empty.
        Unreadable,
        // A key stood in it more than once: the store took the last value of each.
        RepeatedKey,
    };
    KeptAsideReason keptAsideReason() const { return m_keptAsideReason; }

    // The value as the file holds it: a write shows here once it has completed.
    std::optional<QString> getString(const QString &key) const;
    // The same in UTF-8, the form the store keeps values in: for a large value that is read
    // as UTF-8 anyway, this saves converting it to UTF-16 and back.
    std::optional<QByteArray> getUtf8(const QString &key) const;

    // Each is queued at the call and completes once the file holds the change (or a later state
    // that includes it); each throws KeyValueStoreError when the file cannot be written.
    QCoro::Task<> setString(QString key, QString value);
    // Several values in one write of the file: all of them are stored, or none.
    QCoro::Task<> setStrings(QList<std::pair<QString, QString>> values);
    QCoro::Task<> remove(QString key);
    QCoro::Task<> write(QList<Change> changes);

    // Copies the key's present value into a file of its own beside the store file, never over
    // an existing one (a file there that already holds that value is taken as the copy), and
    // answers that file's path. Queued like a write. Throws KeyValueStoreError when it cannot.
    QCoro::Task<QString> keepValueAside(QString key);
    // Keeps the key's value aside as keepValueAside does, then writes the changes, which are
    // written only once the copy is made. Both are queued at the call, so that a write asked for
    // before the program quits is written with the rest (see finishWrites).
    QCoro::Task<QString> keepValueAsideThenWrite(QString key, QList<Change> changes);

    // Runs work on the writing thread in its turn among the writes, for work that the writes
    // that follow will need (it must only use what it owns, as a ValueMaker does).
    QCoro::Task<> runInTurn(std::function<void()> work);

    // Blocks until every queued write has been written.
    void finishWrites();

    // The value as the file holds it: its JSON string literal in UTF-8, quotes included.
    static QByteArray literalOf(const QString &value);
    // UTF-8 text as it stands inside a JSON string literal, without the quotes: escaped once, or
    // twice for a text that is itself inside the text of a value.
    static QByteArray escapedUtf8(QByteArrayView utf8, int times = 1);

private:
    struct Entry
    {
        // The value in UTF-8; absent for a value made as its literal only.
        std::optional<QByteArray> utf8;
        // The value's JSON string literal in pieces, made on the writing thread when first written.
        QList<QByteArray> literal;
    };
    using Entries = QMap<QString, Entry>;
    struct Job;
    struct Shared;
    static constexpr int maxKeptAsideNames = 1000;
    // Far above any file the program writes (five saved timetables of the largest school take
    // some 43 MB): anything larger is not the program's data file.
    static constexpr qint64 maxFileBytes = qint64(256) * 1024 * 1024;
    class JobAwaiter;

    static Entry makeEntry(const QString &value);
    static QByteArray utf8Of(const Entry &entry);
    std::optional<Entry> committedEntry(const QString &key) const;
    void load();
    void keepAside(const char *reason);
    void keepCopyAside(const QByteArray &bytes, const char *reason);
    void startWriter();
    std::shared_ptr<Job> enqueue(std::shared_ptr<Job> job);
    static QCoro::Task<> awaitJob(std::shared_ptr<Job> job);
    static QCoro::Task<QString> awaitKeptCopy(std::shared_ptr<Job> job);
    static QCoro::Task<QString> awaitKeptCopyThenWrite(std::shared_ptr<Job> copy, std::shared_ptr<Job> write);

    // On the writing thread.
    static void runWriter(std::shared_ptr<Shared> shared);
    static void writeTogether(Shared &shared, const QList<std::shared_ptr<Job>> &jobs);
    static void keepCopy(Shared &shared, Job &job);
    static void runWork(Job &job);
    static QList<QByteArray> fileText(Entries &entries);

    QString m_filePath;
    std::optional<QString> m_keptAsideFile;
    KeptAsideReason m_keptAsideReason = KeptAsideReason::Unreadable;
    // What load read; handed to the writing thread, which keeps the values from then on.
    Entries m_entries;
    // Set when a file that could not be read is still in place: writing would replace it.
    bool m_writesRefused = false;

    std::shared_ptr<Shared> m_shared;
    std::thread m_writer;
    // Lives on the thread that made the store; completions are delivered through it.
    std::unique_ptr<QObject> m_context;
};
