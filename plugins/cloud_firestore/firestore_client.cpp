#include "firestore_client.h"

#include "firestore_error.h"
#include "resource_names.h"
#include "value_codec.h"

#include <grpcpp/client_context.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/channel_arguments.h>

#include <optional>

namespace cloud_firestore {

namespace v1 = google::firestore::v1;

namespace {

QString idOf(const std::string &name)
{
    return ResourceNames::lastSegment(QString::fromStdString(name));
}

QVariantMap timeOf(const google::protobuf::Timestamp &time)
{
    return {{QStringLiteral("seconds"), qint64(time.seconds())}, {QStringLiteral("nanos"), qint64(time.nanos())}};
}

void check(const grpc::Status &status)
{
    if (!status.ok())
        throw FirestoreError::fromStatus(status);
}

} // namespace

FirestoreClient::Endpoint FirestoreClient::endpointFromEnvironment()
{
    const QString emulatorHost = qEnvironmentVariable("FIRESTORE_EMULATOR_HOST").trimmed();
    if (!emulatorHost.isEmpty())
        return {emulatorHost, true};
    return {QStringLiteral("firestore.googleapis.com:443"), false};
}

FirestoreClient::FirestoreClient(Endpoint endpoint)
    : m_endpoint(std::move(endpoint))
{
    const auto credentials = m_endpoint.emulator ? grpc::InsecureChannelCredentials()
                                                 : grpc::SslCredentials(grpc::SslCredentialsOptions());
    // gRPC's own reconnect back-off grows to two minutes, so after an outage the service could
    // be back for many seconds before the channel tried again and calls stopped failing.
    // The minimum reconnect back-off stays at its default: gRPC also takes it as the time a
    // connection attempt may take, which a slow network needs.
    grpc::ChannelArguments arguments;
    arguments.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, int(reconnectBackoff.count()) / 2);
    arguments.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, int(reconnectBackoff.count()));
    m_channel = grpc::CreateCustomChannel(m_endpoint.target.toStdString(), credentials, arguments);
    m_stub = v1::Firestore::NewStub(m_channel);
}

FirestoreClient::~FirestoreClient() = default;

void FirestoreClient::prepare(grpc::ClientContext *context, const CallOptions &options) const
{
    // A call that does not wait for the connection fails at once while the channel is between
    // attempts, and nothing else would look at a connection attempt's result until gRPC's
    // backup poller does, every five seconds. Waiting here briefly lets the next attempt land,
    // so a service that is back is used at once; an unreachable one still answers quickly.
    if (m_channel->GetState(true) != GRPC_CHANNEL_READY)
        m_channel->WaitForConnected(std::chrono::system_clock::now() + connectWait);
    context->set_deadline(std::chrono::system_clock::now() + callDeadline);
    context->set_wait_for_ready(false);
    context->AddMetadata("google-cloud-resource-prefix", options.database.toStdString());
    if (m_endpoint.emulator)
        context->AddMetadata("authorization", "Bearer owner");
    else if (!options.idToken.isEmpty())
        context->AddMetadata("authorization", "Bearer " + options.idToken.toStdString());
}

QVariantMap FirestoreClient::getDocument(const CallOptions &options, const std::string &name) const
{
    grpc::ClientContext context;
    prepare(&context, options);
    v1::BatchGetDocumentsRequest request;
    request.set_database(options.database.toStdString());
    request.add_documents(name);

    std::optional<QVariantMap> answer;
    auto reader = m_stub->BatchGetDocuments(&context, request);
    v1::BatchGetDocumentsResponse response;
    while (reader->Read(&response)) {
        if (response.has_found() && response.found().name() == name) {
            answer = QVariantMap{{QStringLiteral("id"), idOf(name)},
                                 {QStringLiteral("exists"), true},
                                 {QStringLiteral("data"), ValueCodec::decodeFields(response.found().fields())},
                                 {QStringLiteral("updateTime"), timeOf(response.found().update_time())}};
        } else if (response.missing() == name) {
            answer = QVariantMap{{QStringLiteral("id"), idOf(name)},
                                 {QStringLiteral("exists"), false},
                                 {QStringLiteral("data"), QVariant()}};
        }
    }
    check(reader->Finish());
    if (!answer)
        throw FirestoreError(QStringLiteral("internal"), QStringLiteral("The server did not answer for the document"));
    return *answer;
}

QVariantMap FirestoreClient::commit(const CallOptions &options, const v1::Write &write) const
{
    grpc::ClientContext context;
    prepare(&context, options);
    v1::CommitRequest request;
    request.set_database(options.database.toStdString());
    *request.add_writes() = write;
    v1::CommitResponse response;
    check(m_stub->Commit(&context, request, &response));
    // A write result's update time is the document's new update time; a delete has none of its
    // own, and the commit time stands in for it.
    if (response.write_results_size() > 0 && response.write_results(0).has_update_time())
        return timeOf(response.write_results(0).update_time());
    return timeOf(response.commit_time());
}

QVariantList FirestoreClient::listCollection(const CallOptions &options, const std::string &parent,
                                             const std::string &collectionId) const
{
    grpc::ClientContext context;
    prepare(&context, options);
    v1::RunQueryRequest request;
    request.set_parent(parent);
    request.mutable_structured_query()->add_from()->set_collection_id(collectionId);

    QVariantList documents;
    auto reader = m_stub->RunQuery(&context, request);
    v1::RunQueryResponse response;
    while (reader->Read(&response)) {
        if (!response.has_document())
            continue;
        documents.append(QVariantMap{{QStringLiteral("id"), idOf(response.document().name())},
                                     {QStringLiteral("data"), ValueCodec::decodeFields(response.document().fields())},
                                     {QStringLiteral("updateTime"), timeOf(response.document().update_time())}});
    }
    check(reader->Finish());
    return documents;
}

} // namespace cloud_firestore
