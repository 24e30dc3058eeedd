/*
 * Represents a collection path bound to a shared channel and an app name. doc() checks an id and
 * appends it to build a DocumentReference on the same channel. get() sends "Query#get" with the
 * app and path and turns each returned map into a DocumentSnapshot.
 */
#include "collection_reference.h"

#include "channel_call.h"
#include "firestore_data.h"
#include "platform_exception.h"

namespace {

// The channel comes in by shared_ptr and lives in the coroutine frame, so it stays alive until the
// answer even if the reference is gone.
QCoro::Task<QList<DocumentSnapshot>> readCollection(std::shared_ptr<engine::MethodChannel> channel, QVariantMap arguments)
{
    // The reply is converted with toList() and each item with toMap(), without checking their
    // types.
    const QVariantList reply = (co_await callMethod(*channel, QStringLiteral("Query#get"), arguments)).toList();
    QList<DocumentSnapshot> documents;
    documents.reserve(reply.size());
    for (const QVariant &item : reply) {
        const QVariantMap document = item.toMap();
        documents.append(DocumentSnapshot{
            .id = document.value(QStringLiteral("id")).toString(),
            .exists = true,
            .data = FirestoreData::fromChannel(document.value(QStringLiteral("data")).toMap()).toMap(),
            .updateTime = Timestamp::fromChannel(document.value(QStringLiteral("updateTime"))),
        });
    }
    co_return documents;
}

} // namespace

CollectionReference::CollectionReference(std::shared_ptr<engine::MethodChannel> channel, QString appName, QString path)
    : m_channel(std::move(channel)), m_appName(std::move(appName)), m_path(std::move(path))
{
}

void CollectionReference::checkSegment(const QString &id)
{
    // Rejects an empty id, any id containing a slash, "." and "..". For example, "a/b" is rejected
    // because it would add two path segments instead of one.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id == QStringLiteral(".") || id == QStringLiteral(".."))
        throw PlatformException(QStringLiteral("invalid-argument"),
                                QStringLiteral("\"%1\" is not a valid document or collection id").arg(id));
}

DocumentReference CollectionReference::doc(const QString &documentId) const
{
    checkSegment(documentId);
    // The path grows by exactly one segment, so "schools" with id "x" becomes "schools/x".
    return DocumentReference(m_channel, m_appName, m_path + QLatin1Char('/') + documentId);
}

QCoro::Task<QList<DocumentSnapshot>> CollectionReference::get() const
{
    // get() is not itself a coroutine. It hands readCollection a copy of m_channel, so the
    // reference need not outlive the returned task.
    return readCollection(m_channel, {{QStringLiteral("app"), m_appName}, {QStringLiteral("path"), m_path}});
}
