#pragma once

#include <QString>
#include <QStringList>

namespace cloud_firestore {

// Resource names inside one project's default database. Paths come from the app as
// slash-separated segments; each is checked so that no id can step outside its collection.
class ResourceNames
{
public:
    struct Collection
    {
        QString parent;       // the documents root or the name of the document above
        QString collectionId; // the last segment
    };

    explicit ResourceNames(const QString &projectId);

    QString database() const;
    QString documentsRoot() const;
    // Throws FirestoreError "invalid-argument" unless the path names a document
    // (an even number of segments).
    QString document(const QString &path) const;
    // Throws FirestoreError "invalid-argument" unless the path names a collection
    // (an odd number of segments).
    Collection collection(const QString &path) const;

    // The id (last segment) of a full document name.
    static QString lastSegment(const QString &name);

private:
    static QStringList segments(const QString &path);

    QString m_projectId;
};

} // namespace cloud_firestore
