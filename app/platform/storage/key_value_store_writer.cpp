// The writing side of the store: the queue of writes and the thread that works through it.

#include "key_value_store.h"

#include "store_file_reader.h"
#include "store_files.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <mutex>
#include <string>

namespace {

// How each byte appears inside a JSON string: 0 as itself, 'u' as \u00XX, any other value as
// a backslash and that character.
constexpr std::array<char, 256> escapeTable = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = 'u';
    table['"'] = '"';
    table['\\'] = '\\';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    table['\b'] = 'b';
    table['\f'] = 'f';
    return table;
}();

// Each byte's escaped form, escaped once more for each further level: a byte that needs no
// escape has none at any level, so the levels come from the one table.
struct Escapes
{
    std::array<std::string, 256> of;

    explicit Escapes(int times)
    {
        static constexpr char hex[] = "0123456789abcdef";
        for (int c = 0; c < 256; ++c) {
            std::string text(1, char(c));
            for (int level = 0; level < times; ++level) {
                std::string next;
                for (const char byte : text) {
                    const auto b = static_cast<unsigned char>(byte);
                    const char e = escapeTable[b];
                    if (e == 0)
                        next += byte;
                    else if (e == 'u')
                        next += std::string("\\u00") + hex[b >> 4] + hex[b & 0xF];
                    else
                        next += std::string("\\") + e;
                }
                text = std::move(next);
            }
            of[std::size_t(c)] = std::move(text);
        }
    }
};

// The stored values are large JSON texts with a quote every few characters, so the escapes are
// counted first and every byte goes straight into a buffer of the final size: this is the hot
// part of a write. quoted adds the quotes of a literal around it.
QByteArray escape(QByteArrayView utf8, int times, bool quoted)
{
    static const Escapes once(1);
    static const Escapes twice(2);
    const Escapes &escapes = times == 1 ? once : twice;
    const auto *const begin = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *const end = begin + utf8.size();

    qsizetype size = quoted ? utf8.size() + 2 : utf8.size();
    for (const unsigned char *p = begin; p != end; ++p)
        if (escapeTable[*p] != 0)
            size += qsizetype(escapes.of[*p].size()) - 1;

    QByteArray out(size, Qt::Uninitialized);
    char *o = out.data();
    if (quoted)
        *o++ = '"';
    for (const unsigned char *p = begin; p != end; ++p) {
        if (escapeTable[*p] == 0) {
            *o++ = char(*p);
            continue;
        }
        const std::string &e = escapes.of[*p];
        o = std::copy(e.begin(), e.end(), o);
    }
    if (quoted)
        *o = '"';
    return out;
}

} // namespace

QByteArray KeyValueStore::literalOf(const QString &value)
{
    return escape(value.toUtf8(), 1, true);
}

QByteArray KeyValueStore::escapedUtf8(QByteArrayView utf8, int times)
{
    Q_ASSERT(times == 1 || times == 2);
    return escape(utf8, times, false);
}

struct KeyValueStore::Job
{
    enum class Kind
    {
        Write,
        KeepCopy,
        Work
    };
    Kind kind = Kind::Write;
    QList<Change> changes;
    QString key;
    std::function<void()> work;
    // A copy queued before this write, without which the write must not happen.
    std::shared_ptr<Job> after;

    // Set on the writing thread before the completion is posted, read on the owner's thread
    // once it has arrived.
    std::exception_ptr error;
    QString keptPath;

    // On the owner's thread only.
    bool done = false;
    std::coroutine_handle<> waiting;
};

struct KeyValueStore::Shared
{
    QString filePath;
    bool writesRefused = false;
    // Owned by the store, which joins the thread before it goes.
    QObject *context = nullptr;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::shared_ptr<Job>> queue;
    bool busy = false;
    bool stopping = false;
    // What the file holds. Replaced by the writing thread under the mutex; read under it.
    Entries committed;

    // The writing thread's own.
    quint64 attempts = 0;
};

class KeyValueStore::JobAwaiter
{
public:
    explicit JobAwaiter(std::shared_ptr<Job> job) : m_job(std::move(job)) {}
    bool await_ready() const noexcept { return m_job->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { m_job->waiting = handle; }
    void await_resume() const
    {
        if (m_job->error)
            std::rethrow_exception(m_job->error);
    }

private:
    std::shared_ptr<Job> m_job;
};

void KeyValueStore::startWriter()
{
    m_context = std::make_unique<QObject>();
    m_shared = std::make_shared<Shared>();
    m_shared->filePath = m_filePath;
    m_shared->writesRefused = m_writesRefused;
    m_shared->context = m_context.get();
    m_shared->committed = std::exchange(m_entries, {});
    m_writer = std::thread(&KeyValueStore::runWriter, m_shared);
    // The event loop ends before anything that holds the store is taken down: what was queued
    // reaches the file before the program goes on to end.
    if (QCoreApplication *application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, m_context.get(), [this] { finishWrites(); });
}

KeyValueStore::~KeyValueStore()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->wake.notify_all();
    m_writer.join();
}

std::optional<KeyValueStore::Entry> KeyValueStore::committedEntry(const QString &key) const
{
    const std::lock_guard lock(m_shared->mutex);
    const auto it = m_shared->committed.constFind(key);
    if (it == m_shared->committed.constEnd())
        return std::nullopt;
    return *it;
}

// A value kept as its literal only is read back outside the lock: it may be large.
std::optional<QString> KeyValueStore::getString(const QString &key) const
{
    const std::optional<Entry> entry = committedEntry(key);
    if (!entry)
        return std::nullopt;
    return decodeStoredUtf8(utf8Of(*entry));
}

std::optional<QByteArray> KeyValueStore::getUtf8(const QString &key) const
{
    const std::optional<Entry> entry = committedEntry(key);
    if (!entry)
        return std::nullopt;
    return utf8Of(*entry);
}

QCoro::Task<> KeyValueStore::setString(QString key, QString value)
{
    return write({Change::set(std::move(key), std::move(value))});
}

QCoro::Task<> KeyValueStore::setStrings(QList<std::pair<QString, QString>> values)
{
    QList<Change> changes;
    changes.reserve(values.size());
    for (auto &[key, value] : values)
        changes.append(Change::set(std::move(key), std::move(value)));
    return write(std::move(changes));
}

QCoro::Task<> KeyValueStore::remove(QString key)
{
    return write({Change::remove(std::move(key))});
}

QCoro::Task<> KeyValueStore::write(QList<Change> changes)
{
    auto job = std::make_shared<Job>();
    job->changes = std::move(changes);
    // Queued here, before anything waits, so that writes are queued in the order of the calls.
    return awaitJob(enqueue(std::move(job)));
}

QCoro::Task<QString> KeyValueStore::keepValueAside(QString key)
{
    auto job = std::make_shared<Job>();
    job->kind = Job::Kind::KeepCopy;
    job->key = std::move(key);
    return awaitKeptCopy(enqueue(std::move(job)));
}

QCoro::Task<QString> KeyValueStore::keepValueAsideThenWrite(QString key, QList<Change> changes)
{
    auto copy = std::make_shared<Job>();
    copy->kind = Job::Kind::KeepCopy;
    copy->key = std::move(key);
    auto write = std::make_shared<Job>();
    write->changes = std::move(changes);
    write->after = copy;
    enqueue(copy);
    return awaitKeptCopyThenWrite(std::move(copy), enqueue(std::move(write)));
}

QCoro::Task<> KeyValueStore::runInTurn(std::function<void()> work)
{
    auto job = std::make_shared<Job>();
    job->kind = Job::Kind::Work;
    job->work = std::move(work);
    return awaitJob(enqueue(std::move(job)));
}

void KeyValueStore::finishWrites()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->idle.wait(lock, [&] { return m_shared->queue.empty() && !m_shared->busy; });
}

std::shared_ptr<KeyValueStore::Job> KeyValueStore::enqueue(std::shared_ptr<Job> job)
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->queue.push_back(job);
    }
    m_shared->wake.notify_one();
    return job;
}

QCoro::Task<> KeyValueStore::awaitJob(std::shared_ptr<Job> job)
{
    co_await JobAwaiter(std::move(job));
}

QCoro::Task<QString> KeyValueStore::awaitKeptCopy(std::shared_ptr<Job> job)
{
    co_await JobAwaiter(job);
    co_return job->keptPath;
}

QCoro::Task<QString> KeyValueStore::awaitKeptCopyThenWrite(std::shared_ptr<Job> copy, std::shared_ptr<Job> write)
{
    // A failed copy fails the write with the same error.
    co_await JobAwaiter(write);
    co_return copy->keptPath;
}

void KeyValueStore::runWriter(std::shared_ptr<Shared> shared)
{
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return !shared->queue.empty() || shared->stopping; });
        if (shared->queue.empty())
            return;
        // Copies and work stand alone; the writes queued one after another are written together.
        QList<std::shared_ptr<Job>> batch{shared->queue.front()};
        shared->queue.pop_front();
        while (batch.first()->kind == Job::Kind::Write && !shared->queue.empty() &&
               shared->queue.front()->kind == Job::Kind::Write) {
            batch.append(shared->queue.front());
            shared->queue.pop_front();
        }
        shared->busy = true;
        lock.unlock();

        switch (batch.first()->kind) {
        case Job::Kind::Write:
            writeTogether(*shared, batch);
            break;
        case Job::Kind::KeepCopy:
            keepCopy(*shared, *batch.first());
            break;
        case Job::Kind::Work:
            runWork(*batch.first());
            break;
        }
        for (const std::shared_ptr<Job> &job : batch) {
            // What the changes hold is let go here rather than on the owner's thread.
            job->changes.clear();
            job->work = nullptr;
            job->after.reset();
            QMetaObject::invokeMethod(
                shared->context,
                [job] {
                    job->done = true;
                    if (const std::coroutine_handle<> waiting = std::exchange(job->waiting, nullptr))
                        waiting.resume();
                },
                Qt::QueuedConnection);
        }
        batch.clear();

        lock.lock();
        shared->busy = false;
        shared->idle.notify_all();
    }
}

void KeyValueStore::writeTogether(Shared &shared, const QList<std::shared_ptr<Job>> &queued)
{
    // A write whose copy could not be made fails with the copy's error and changes nothing.
    QList<std::shared_ptr<Job>> jobs;
    for (const std::shared_ptr<Job> &job : queued) {
        if (job->after && job->after->error)
            job->error = job->after->error;
        else
            jobs.append(job);
    }
    if (jobs.isEmpty())
        return;

    Entries next;
    {
        const std::lock_guard lock(shared.mutex);
        next = shared.committed;
    }
    // Only the latest maker of a key runs: the ones before it made states already replaced.
    QMap<QString, ValueMaker> makers;
    for (const std::shared_ptr<Job> &job : jobs) {
        for (const Change &change : std::as_const(job->changes)) {
            if (const auto *value = std::get_if<QString>(&change.what)) {
                next.insert(change.key, makeEntry(*value));
                makers.remove(change.key);
            } else if (const auto *maker = std::get_if<ValueMaker>(&change.what)) {
                next.insert(change.key, Entry{});
                makers.insert(change.key, *maker);
            } else {
                next.remove(change.key);
                makers.remove(change.key);
            }
        }
    }

    const quint64 attempt = ++shared.attempts;
    try {
        if (shared.writesRefused)
            throw KeyValueStoreError("Not writing over " + shared.filePath.toStdString() +
                                         ", whose content was not read",
                                     QStringLiteral("the saved data could not be read and is left untouched"));
        for (auto it = makers.cbegin(); it != makers.cend(); ++it) {
            MadeValue made = (*it)();
            next[it.key()] = made.literal.isEmpty() ? makeEntry(made.value)
                                                    : Entry{std::nullopt, std::move(made.literal)};
        }
        store_files::replaceFile(shared.filePath, fileText(next));
    } catch (const KeyValueStoreError &error) {
        const auto failure = std::make_exception_ptr(KeyValueStoreError(error.what(), error.reason(), attempt));
        for (const std::shared_ptr<Job> &job : jobs)
            job->error = failure;
        return;
    } catch (...) {
        for (const std::shared_ptr<Job> &job : jobs)
            job->error = std::current_exception();
        return;
    }

    // The state replaced is let go after the mutex, on this thread.
    {
        const std::lock_guard lock(shared.mutex);
        std::swap(shared.committed, next);
    }
}

void KeyValueStore::keepCopy(Shared &shared, Job &job)
{
    Entry entry;
    {
        const std::lock_guard lock(shared.mutex);
        entry = shared.committed.value(job.key);
    }
    const QByteArray value = utf8Of(entry);
    try {
        job.keptPath = store_files::keepCopy(shared.filePath,
                                             shared.filePath + QLatin1Char('.') + job.key + QStringLiteral(".unreadable"),
                                             value, maxKeptAsideNames);
    } catch (const KeyValueStoreError &error) {
        job.error = std::make_exception_ptr(KeyValueStoreError(error.what(), error.reason(), ++shared.attempts));
    }
}

void KeyValueStore::runWork(Job &job)
{
    try {
        job.work();
    } catch (...) {
        job.error = std::current_exception();
    }
}

QList<QByteArray> KeyValueStore::fileText(Entries &entries)
{
    QList<QByteArray> pieces;
    pieces.reserve(entries.size() * 4 + 2);
    pieces.append(QByteArrayLiteral("{"));
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it != entries.begin())
            pieces.append(QByteArrayLiteral(","));
        if (it->literal.isEmpty())
            it->literal = {escape(it->utf8.value_or(QByteArray()), 1, true)};
        pieces.append(literalOf(it.key()) + ':');
        pieces.append(it->literal);
    }
    pieces.append(QByteArrayLiteral("}"));
    return pieces;
}
