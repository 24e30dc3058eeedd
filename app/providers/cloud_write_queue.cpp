/*
 * Runs each document's writes one at a time: enqueue starts a loop for an idle document, or swaps
 * in the newest waiting write and drops the one it displaces.
 */
#include "cloud_write_queue.h"

void CloudWriteQueue::enqueue(const QString &document, Write write, Done done)
{
    const auto running = m_documents.find(document);
    if (running == m_documents.end()) {
        m_documents.insert(document, Queued{std::move(write), std::move(done)});
        run(document);
        return;
    }
    std::optional<Queued> replaced = std::exchange(*running, Queued{std::move(write), std::move(done)});
    if (replaced)
        replaced->done(Outcome::Dropped, nullptr);
}

QCoro::Task<> CloudWriteQueue::run(QString document)
{
    const auto self = shared_from_this();
    for (;;) {
        // Looked up afresh each round, since inserts for other documents during the await may move
        // entries; an empty entry means nothing waits, so the document is freed.
        const auto entry = m_documents.find(document);
        if (!*entry) {
            m_documents.erase(entry);
            co_return;
        }
        Queued next = std::move(**entry);
        entry->reset();
        std::exception_ptr error;
        try {
            co_await next.write();
        } catch (...) {
            error = std::current_exception();
        }
        next.done(error ? Outcome::Failed : Outcome::Sent, error);
    }
}
