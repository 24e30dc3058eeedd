#pragma once

#include <QString>

#include <stdexcept>

namespace grpc {
class Status;
}

namespace cloud_firestore {

// A failed Firestore operation, carrying the lower-case dashed code ("not-found",
// "permission-denied", ...) that the app side sees.
class FirestoreError : public std::runtime_error
{
public:
    FirestoreError(QString code, const QString &message);

    static FirestoreError fromStatus(const grpc::Status &status);
    static FirestoreError invalidArgument(const QString &message);

    const QString &code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    QString m_code;
};

} // namespace cloud_firestore
