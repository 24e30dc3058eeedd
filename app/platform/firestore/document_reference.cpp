/*
 * Turns each document operation into one call on the shared method channel, with the app name and
 * the document path as arguments, and shapes the answer. Each public method builds its arguments,
 * starts the call through call(), and hands that task to a helper that awaits it and converts the
 * reply: readSnapshot makes a DocumentSnapshot, writeTime makes the write's Timestamp, and discard
 * drops it. Errors thrown by the channel call pass through the helpers unchanged.
 */
#include "document_reference.h"

#include "channel_call.h"
#include "collection_reference.h"
#include "firestore_data.h"
#include "platform_exception.h"

namespace {

// The channel and arguments are taken by value so that the operation does not depend on the
// reference that started it.
QCoro::Task<QVariant> call(std::shared_ptr<engine::MethodChannel> channel, QString method, QVariantMap arguments)
{
    co_return co_await callMethod(*channel, method, arguments);
}

QCoro::Task<DocumentSnapshot> readSnapshot(QCoro::Task<QVariant> answer)
{
    // A missing key reads as an invalid QVariant, so a reply without "exists" gives false, one
    // without "data" gives an empty map, and one without a well-formed "updateTime" leaves it
    // absent.
    const QVariantMap reply = (co_await answer).toMap();
    co_return DocumentSnapshot{
        .id = reply.value(QStringLiteral("id")).toString(),
        .exists = reply.value(QStringLiteral("exists")).toBool(),
        .data = FirestoreData::fromChannel(reply.value(QStringLiteral("data")).toMap()).toMap(),
        .updateTime = Timestamp::fromChannel(reply.value(QStringLiteral("updateTime"))),
    };
}

QCoro::Task<Timestamp> writeTime(QCoro::Task<QVariant> answer)
{
    const QVariant reply = co_await answer;
    const std::optional<Timestamp> time = Timestamp::fromChannel(reply.toMap().value(QStringLiteral("updateTime")));
    // A reply without a valid update time, for instance one with nanos of 1000000000, throws
    // "internal" instead of answering a default time.
    if (!time)
        throw PlatformException(QStringLiteral("internal"), QStringLiteral("The store did not say when it wrote the document"));
    co_return *time;
}

QCoro::Task<> discard(QCoro::Task<QVariant> answer)
{
    co_await answer;
}

} // namespace

DocumentReference::DocumentReference(std::shared_ptr<engine::MethodChannel> channel, QString appName, QString path)
    : m_channel(std::move(channel)), m_appName(std::move(appName)), m_path(std::move(path))
{
}

QString DocumentReference::id() const
{
    // Takes the last slash-separated segment: "users/u1" gives "u1", and a path without a slash is
    // returned whole.
    return m_path.section(QLatin1Char('/'), -1);
}

CollectionReference DocumentReference::collection(const QString &collectionId) const
{
    // The check comes before the path is built, so an id such as "a/b" throws instead of naming a
    // deeper collection.
    CollectionReference::checkSegment(collectionId);
    return CollectionReference(m_channel, m_appName, m_path + QLatin1Char('/') + collectionId);
}

QVariantMap DocumentReference::arguments() const
{
    return {{QStringLiteral("app"), m_appName}, {QStringLiteral("path"), m_path}};
}

QCoro::Task<DocumentSnapshot> DocumentReference::get() const
{
    return readSnapshot(call(m_channel, QStringLiteral("DocumentReference#get"), arguments()));
}

QCoro::Task<Timestamp> DocumentReference::set(QVariantMap data, bool merge, WritePrecondition precondition) const
{
    QVariantMap args = arguments();
    args.insert(QStringLiteral("data"), FirestoreData::toChannel(data));
    args.insert(QStringLiteral("merge"), merge);
    // With no precondition the key is left out entirely, not sent as an empty map.
    if (!precondition.isNone())
        args.insert(QStringLiteral("precondition"), precondition.toChannel());
    return writeTime(call(m_channel, QStringLiteral("DocumentReference#set"), args));
}

QCoro::Task<> DocumentReference::remove(WritePrecondition precondition) const
{
    QVariantMap args = arguments();
    if (!precondition.isNone())
        args.insert(QStringLiteral("precondition"), precondition.toChannel());
    return discard(call(m_channel, QStringLiteral("DocumentReference#delete"), args));
}
