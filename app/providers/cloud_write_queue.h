#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// Sends the cloud writes of each document one after another, in the order they were queued, so
// that an older write can never land after a newer one. Each write replaces its whole document,
// so while one is under way only the newest write queued behind it is kept; the ones it
// replaces are dropped unsent.
class CloudWriteQueue : public std::enable_shared_from_this<CloudWriteQueue>
{
    struct Passkey
    {
        explicit Passkey() = default;
    };

public:
    enum class Outcome
    {
        Sent,
        Failed,
        Dropped
    };
    // Starts the write; it must not touch anything that can be gone before it ends.
    using Write = std::function<QCoro::Task<>()>;
    // How the write ended; error is set only for Failed.
    using Done = std::function<void(Outcome, std::exception_ptr error)>;

    explicit CloudWriteQueue(Passkey) {}
    static std::shared_ptr<CloudWriteQueue> create() { return std::make_shared<CloudWriteQueue>(Passkey{}); }

    void enqueue(const QString &document, Write write, Done done);
    // True while any write is under way.
    bool busy() const { return !m_documents.isEmpty(); }

private:
    struct Queued
    {
        Write write;
        Done done;
    };
    QCoro::Task<> run(QString document);

    // The documents that have a write under way, each with the write waiting behind it.
    QHash<QString, std::optional<Queued>> m_documents;
};
