#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <google/firestore/v1/firestore.grpc.pb.h>

#include <chrono>
#include <memory>

namespace grpc {
class Channel;
class ClientContext;
} // namespace grpc

namespace cloud_firestore {

// A blocking client of the Firestore v1 API. Every call runs on the caller's thread, so callers
// keep it off the UI thread. Each call has a deadline and does not wait for the connection to
// come up, so an unreachable server answers an error instead of hanging. Errors are thrown as
// FirestoreError. The stub is thread-safe: one client serves every worker thread.
class FirestoreClient
{
public:
    struct Endpoint
    {
        QString target;        // host:port
        bool emulator = false; // plain connection and the emulator's owner credentials
    };

    // Per-call settings: the database the call belongs to and, for the real service, the
    // signed-in user's ID token (empty when nobody is signed in).
    struct CallOptions
    {
        QString database;
        QString idToken;
    };

    static constexpr std::chrono::seconds callDeadline{15};
    // The longest wait between two attempts to reach the server again.
    static constexpr std::chrono::milliseconds reconnectBackoff{1000};
    // How long a call waits for the connection before it goes ahead without it.
    static constexpr std::chrono::milliseconds connectWait{2000};

    // The emulator named by FIRESTORE_EMULATOR_HOST when it is set, else the real service.
    static Endpoint endpointFromEnvironment();

    explicit FirestoreClient(Endpoint endpoint);
    ~FirestoreClient();

    bool isEmulator() const { return m_endpoint.emulator; }

    // {id, exists, data, updateTime}; updateTime only when the document exists.
    QVariantMap getDocument(const CallOptions &options, const std::string &name) const;
    // The written document's update time, as {seconds, nanos}.
    QVariantMap commit(const CallOptions &options, const google::firestore::v1::Write &write) const;
    // Every document directly inside the collection, as {id, data, updateTime}, in the order the
    // server sends.
    QVariantList listCollection(const CallOptions &options, const std::string &parent,
                                const std::string &collectionId) const;

private:
    void prepare(grpc::ClientContext *context, const CallOptions &options) const;

    Endpoint m_endpoint;
    std::shared_ptr<grpc::Channel> m_channel;
    std::unique_ptr<google::firestore::v1::Firestore::Stub> m_stub;
};

} // namespace cloud_firestore
