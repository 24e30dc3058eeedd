#pragma once

#include "document_snapshot.h"
#include "write_precondition.h"

#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>

namespace engine {
class MethodChannel;
}

class CollectionReference;

// A document's place in the store; building one reads nothing. Each operation is a task that
// throws PlatformException when the store answers an error. The reference may be dropped as
// soon as an operation has been started.
class DocumentReference
{
public:
    DocumentReference(std::shared_ptr<engine::MethodChannel> channel, QString appName, QString path);

    const QString &path() const { return m_path; }
    QString id() const;

    // The collection `collectionId` under this document. Throws PlatformException
    // "invalid-argument" unless the id is a single path segment.
    CollectionReference collection(const QString &collectionId) const;

    QCoro::Task<DocumentSnapshot> get() const;
    // Replaces the document, or with `merge` changes only the given top-level fields; created
    // when missing either way. Answers the document's update time after the write. When the
    // precondition does not hold the store refuses the write ("failed-precondition",
    // "not-found" or "already-exists") and nothing changes.
    QCoro::Task<Timestamp> set(QVariantMap data, bool merge = false, WritePrecondition precondition = {}) const;
    QCoro::Task<> remove(WritePrecondition precondition = {}) const;

private:
    QVariantMap arguments() const;

    std::shared_ptr<engine::MethodChannel> m_channel;
    QString m_appName;
    QString m_path;
};
