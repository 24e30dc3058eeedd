/*
 * Each Firestore makes one method channel and shares it, with the app name, with every document
 * and collection reference built from a path.
 */
#include "firestore.h"

#include "method_channel.h"

Firestore::Firestore(engine::Messenger *messenger, QString appName)
    : m_channel(std::make_shared<engine::MethodChannel>(messenger, QStringLiteral("brevanto/cloud_firestore"))),
      m_appName(std::move(appName))
{
}

Firestore Firestore::instance(engine::Messenger *messenger)
{
    return Firestore(messenger);
}

DocumentReference Firestore::doc(const QString &path) const
{
    return DocumentReference(m_channel, m_appName, path);
}

CollectionReference Firestore::collection(const QString &path) const
{
    return CollectionReference(m_channel, m_appName, path);
}
