/*
 * Turns app paths into full resource names under "projects/<id>/databases/(default)/documents".
 * Each segment is validated, and segment parity decides document versus collection.
 */
#include "resource_names.h"

#include "firestore_error.h"

namespace cloud_firestore {

ResourceNames::ResourceNames(const QString &projectId)
    : m_projectId(projectId)
{
    // An empty id, or one with a slash, would give a malformed or differently nested name. Every
    // call on this app then fails before any path is read.
    if (projectId.isEmpty() || projectId.contains(QLatin1Char('/')))
        throw FirestoreError(QStringLiteral("failed-precondition"),
                             QStringLiteral("The Firebase app has no usable project id"));
}

QString ResourceNames::database() const
{
    return QStringLiteral("projects/%1/databases/(default)").arg(m_projectId);
}

QString ResourceNames::documentsRoot() const
{
    return database() + QStringLiteral("/documents");
}

QString ResourceNames::document(const QString &path) const
{
    const QStringList parts = segments(path);
    // For example, "users" has one segment and is rejected, while "users/alice" has two and is
    // accepted.
    if (parts.size() % 2 != 0)
        throw FirestoreError::invalidArgument(QStringLiteral("\"%1\" is not a document path").arg(path));
    return documentsRoot() + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

ResourceNames::Collection ResourceNames::collection(const QString &path) const
{
    QStringList parts = segments(path);
    if (parts.size() % 2 != 1)
        throw FirestoreError::invalidArgument(QStringLiteral("\"%1\" is not a collection path").arg(path));
    // The collection id is taken off the end, and what remains, if anything, names the parent
    // document.
    QString collectionId = parts.takeLast();
    QString parent = documentsRoot();
    if (!parts.isEmpty())
        parent += QLatin1Char('/') + parts.join(QLatin1Char('/'));
    return {std::move(parent), std::move(collectionId)};
}

QString ResourceNames::lastSegment(const QString &name)
{
    // Takes the text after the last slash; a name without a slash is returned whole.
    return name.section(QLatin1Char('/'), -1);
}

QStringList ResourceNames::segments(const QString &path)
{
    // split keeps empty parts, so "", "a//b" and a leading or trailing slash each produce an empty
    // segment and are rejected.
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        // Empty, "." and ".." segments would let a path name something other than it reads as;
        // "__...__" ids are reserved by the service.
        const bool reserved = part.size() > 4 && part.startsWith(QStringLiteral("__"))
                              && part.endsWith(QStringLiteral("__"));
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral("..") || reserved)
            throw FirestoreError::invalidArgument(QStringLiteral("Invalid path \"%1\"").arg(path));
    }
    return parts;
}

} // namespace cloud_firestore
