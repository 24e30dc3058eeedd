/*
 * Builds FirestoreError values with a lower-case dashed code, either from a failed gRPC status or
 * for a rejected argument. The message is stored as UTF-8 in std::runtime_error, and message()
 * decodes it back.
 */
#include "firestore_error.h"

#include <grpcpp/support/status.h>

namespace cloud_firestore {

namespace {

// Values outside the listed codes map to "unknown". check only calls fromStatus on a failed
// status, so "ok" is not reached from there.
QString codeName(grpc::StatusCode code)
{
    switch (code) {
    case grpc::StatusCode::OK: return QStringLiteral("ok");
    case grpc::StatusCode::CANCELLED: return QStringLiteral("cancelled");
    case grpc::StatusCode::UNKNOWN: return QStringLiteral("unknown");
    case grpc::StatusCode::INVALID_ARGUMENT: return QStringLiteral("invalid-argument");
    case grpc::StatusCode::DEADLINE_EXCEEDED: return QStringLiteral("deadline-exceeded");
    case grpc::StatusCode::NOT_FOUND: return QStringLiteral("not-found");
    case grpc::StatusCode::ALREADY_EXISTS: return QStringLiteral("already-exists");
    case grpc::StatusCode::PERMISSION_DENIED: return QStringLiteral("permission-denied");
    case grpc::StatusCode::RESOURCE_EXHAUSTED: return QStringLiteral("resource-exhausted");
    case grpc::StatusCode::FAILED_PRECONDITION: return QStringLiteral("failed-precondition");
    case grpc::StatusCode::ABORTED: return QStringLiteral("aborted");
    case grpc::StatusCode::OUT_OF_RANGE: return QStringLiteral("out-of-range");
    case grpc::StatusCode::UNIMPLEMENTED: return QStringLiteral("unimplemented");
    case grpc::StatusCode::INTERNAL: return QStringLiteral("internal");
    case grpc::StatusCode::UNAVAILABLE: return QStringLiteral("unavailable");
    case grpc::StatusCode::DATA_LOSS: return QStringLiteral("data-loss");
    case grpc::StatusCode::UNAUTHENTICATED: return QStringLiteral("unauthenticated");
    default: return QStringLiteral("unknown");
    }
}

} // namespace

FirestoreError::FirestoreError(QString code, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_code(std::move(code))
{
}

FirestoreError FirestoreError::fromStatus(const grpc::Status &status)
{
    // gRPC's message text is read as UTF-8.
    return FirestoreError(codeName(status.error_code()), QString::fromStdString(status.error_message()));
}

FirestoreError FirestoreError::invalidArgument(const QString &message)
{
    return FirestoreError(QStringLiteral("invalid-argument"), message);
}

} // namespace cloud_firestore
