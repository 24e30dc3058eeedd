#pragma once

#include "collection_reference.h"
#include "document_reference.h"

#include <QString>

#include <memory>

namespace engine {
class MethodChannel;
class Messenger;
} // namespace engine

// The document store of one cloud app, reached over the "brevanto/cloud_firestore" channel.
// Copies share the channel; references taken from it stay usable after it is gone.
class Firestore
{
public:
    explicit Firestore(engine::Messenger *messenger, QString appName = QStringLiteral("[DEFAULT]"));

    // The store of the default cloud app.
    static Firestore instance(engine::Messenger *messenger);

    const QString &appName() const { return m_appName; }

    // Slash-separated paths from the root: "users/u1" names a document, "users" a collection.
    DocumentReference doc(const QString &path) const;
    CollectionReference collection(const QString &path) const;

private:
    std::shared_ptr<engine::MethodChannel> m_channel;
    QString m_appName;
};
