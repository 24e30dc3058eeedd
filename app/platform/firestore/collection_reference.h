#pragma once

#include "document_reference.h"
#include "document_snapshot.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace engine {
class MethodChannel;
}

// A collection's place in the store; building one reads nothing.
class CollectionReference
{
public:
    CollectionReference(std::shared_ptr<engine::MethodChannel> channel, QString appName, QString path);

    const QString &path() const { return m_path; }

    // Throws PlatformException "invalid-argument" unless the id is a single path segment, so that
    // an id cannot reach outside this collection.
    DocumentReference doc(const QString &documentId) const;

    // Every document directly in the collection, in the order the store returns them.
    QCoro::Task<QList<DocumentSnapshot>> get() const;

    static void checkSegment(const QString &id);

private:
    std::shared_ptr<engine::MethodChannel> m_channel;
    QString m_appName;
    QString m_path;
};
