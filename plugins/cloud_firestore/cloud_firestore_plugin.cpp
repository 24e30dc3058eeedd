/*
 * Serves the plug-in's method channel. Each call names a Firebase app, falling back to
 * "[DEFAULT]", and the app's options are looked up first. prepare then checks the arguments and
 * builds a Job on the calling thread, holding the finished resource names or Write by value. The
 * Job runs on the worker pool against a FirestoreClient shared per endpoint, with an ID token read
 * on the worker. Argument and lookup errors are answered at once, and errors raised by the server
 * are answered from the worker.
 */
#include "cloud_firestore_plugin.h"

#include "firebase_app_registry.h"
#include "firestore_client.h"
#include "firestore_error.h"
#include "method_channel.h"
#include "resource_names.h"
#include "value_codec.h"

namespace cloud_firestore {

namespace v1 = google::firestore::v1;

namespace {

// Used when "app" is missing or empty.
const QString defaultAppName = QStringLiteral("[DEFAULT]");

QString appNameOf(const QVariantMap &arguments)
{
    const QString name = arguments.value(QStringLiteral("app")).toString();
    return name.isEmpty() ? defaultAppName : name;
}

// The type check is exact, so a missing key or a number is rejected instead of being converted to
// text.
QString textArgument(const QVariantMap &arguments, const QString &key)
{
    const QVariant value = arguments.value(key);
    if (value.typeId() != QMetaType::QString)
        throw FirestoreError::invalidArgument(QStringLiteral("\"%1\" must be a text").arg(key));
    return value.toString();
}

// The optional "precondition" argument: {"exists": bool} or {"updateTime": {"seconds", "nanos"}}.
void applyPrecondition(v1::Write *write, const QVariantMap &arguments)
{
    // A missing or null "precondition" leaves the write unconditional.
    const QVariant given = arguments.value(QStringLiteral("precondition"));
    if (!given.isValid() || given.isNull())
        return;
    if (given.typeId() != QMetaType::QVariantMap)
        throw FirestoreError::invalidArgument(QStringLiteral("\"precondition\" must be a map"));
    const QVariantMap precondition = given.toMap();
    const QVariant exists = precondition.value(QStringLiteral("exists"));
    const QVariant updateTime = precondition.value(QStringLiteral("updateTime"));
    // When both keys are given, "updateTime" wins and "exists" is ignored. A map with neither,
    // such as {}, is rejected.
    if (updateTime.isValid()) {
        const QVariantMap time = updateTime.toMap();
        const QVariant seconds = time.value(QStringLiteral("seconds"));
        const QVariant nanos = time.value(QStringLiteral("nanos"));
        if (updateTime.typeId() != QMetaType::QVariantMap || !seconds.canConvert<qint64>() || !nanos.canConvert<qint64>())
            throw FirestoreError::invalidArgument(QStringLiteral("\"updateTime\" must hold seconds and nanos"));
        // The write then succeeds only if the stored document's update time matches this stamp
        // exactly.
        auto *stamp = write->mutable_current_document()->mutable_update_time();
        stamp->set_seconds(seconds.toLongLong());
        stamp->set_nanos(int(nanos.toLongLong()));
    } else if (exists.typeId() == QMetaType::Bool) {
        write->mutable_current_document()->set_exists(exists.toBool());
    } else {
        throw FirestoreError::invalidArgument(QStringLiteral("\"precondition\" must give exists or updateTime"));
    }
}

// Builds an update Write. Without "merge" it has no mask, so the stored document is replaced by
// the given fields. Server time stamps become REQUEST_TIME transforms. Example: with data {a: 1,
// s: serverTimestamp} and merge, the fields hold a, the mask is [a] and one transform sets s.
v1::Write setWrite(const std::string &name, const QVariantMap &arguments)
{
    const QVariant data = arguments.value(QStringLiteral("data"));
    if (data.typeId() != QMetaType::QVariantMap)
        throw FirestoreError::invalidArgument(QStringLiteral("\"data\" must be a map"));
    // A missing "merge" reads as false.
    const bool merge = arguments.value(QStringLiteral("merge")).toBool();

    ValueCodec::EncodedDocument encoded = ValueCodec::encodeDocument(data.toMap());
    v1::Write write;
    write.mutable_update()->set_name(name);
    *write.mutable_update()->mutable_fields() = std::move(encoded.fields);
    if (merge) {
        // Only the given top-level fields change; a field given only as a server time stamp is
        // set by its transform and stays out of the mask.
        auto *mask = write.mutable_update_mask();
        for (const std::string &path : encoded.valueFieldPaths)
            mask->add_field_paths(path);
    }
    // Nested server time stamps come back as dotted paths such as "m.t", so the transform reaches
    // inside the map.
    for (const std::string &path : encoded.serverTimestampPaths) {
        auto *transform = write.add_update_transforms();
        transform->set_field_path(path);
        transform->set_set_to_server_value(v1::DocumentTransform::FieldTransform::REQUEST_TIME);
    }
    applyPrecondition(&write, arguments);
    return write;
}

} // namespace

CloudFirestorePlugin::CloudFirestorePlugin()
{
    // Calls block their worker until the answer or the deadline; a few run side by side so that
    // reads started together are served together.
    m_workers.setMaxThreadCount(8);
}

CloudFirestorePlugin::~CloudFirestorePlugin()
{
    // Blocks until queued and running calls finish; a job holds its own client and result, not the
    // plug-in.
    m_workers.waitForDone();
}

void CloudFirestorePlugin::handleMethodCall(const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result)
{
    // A non-map argument gives an empty map, which selects the default app and fails any required
    // key.
    const QVariantMap arguments = call.arguments.toMap();
    const QString appName = appNameOf(arguments);
    // An unknown app is answered before anything is queued.
    const std::optional<FirebaseOptions> options = FirebaseAppRegistry::instance().app(appName);
    if (!options) {
        result->error(QStringLiteral("no-app"), QStringLiteral("No Firebase app \"%1\" has been created").arg(appName));
        return;
    }

    Job job;
    try {
        // Throws for a bad project id, path or value. An empty Job means the method name is not
        // handled.
        job = prepare(call, options->projectId);
        if (!job) {
            result->notImplemented();
            return;
        }
    } catch (const FirestoreError &error) {
        result->error(error.code(), error.message());
        return;
    }

    // client() is evaluated here, while the lambda is built, so m_clients is only touched on the
    // calling thread.
    m_workers.start([client = client(), job = std::move(job), appName,
                     result = std::shared_ptr<engine::MethodResult>(std::move(result))] {
        try {
            // Read here rather than on the UI thread so that a token refreshed meanwhile is used.
            const QString idToken = client->isEmulator() ? QString() : FirebaseAppRegistry::instance().idToken(appName);
            result->success(job(*client, idToken));
        } catch (const FirestoreError &error) {
            result->error(error.code(), error.message());
        } catch (const std::exception &error) {
            // Any other standard exception from the job is answered as "internal".
            result->error(QStringLiteral("internal"), QString::fromUtf8(error.what()));
        }
    });
}

// Matches the method name and builds a Job that holds only copies: names, a Write, and a function
// that pairs the database name with the token given at run time. Returns an empty Job for any
// other name.
CloudFirestorePlugin::Job CloudFirestorePlugin::prepare(const engine::MethodCall &call, const QString &projectId) const
{
    const ResourceNames names(projectId);
    const QString database = names.database();
    const auto options = [database](const QString &idToken) {
        return FirestoreClient::CallOptions{database, idToken};
    };
    const QVariantMap arguments = call.arguments.toMap();
    // Read lazily, so an unknown method reaches notImplemented even when "path" is missing.
    const auto path = [&] { return textArgument(arguments, QStringLiteral("path")); };

    if (call.method == QStringLiteral("DocumentReference#get")) {
        // For example, "users/alice" becomes
        // "projects/p/databases/(default)/documents/users/alice"; an odd number of segments
        // throws.
        const std::string name = names.document(path()).toStdString();
        return [name, options](const FirestoreClient &client, const QString &idToken) {
            return QVariant(client.getDocument(options(idToken), name));
        };
    }
    if (call.method == QStringLiteral("DocumentReference#set")) {
        const v1::Write write = setWrite(names.document(path()).toStdString(), arguments);
        return [write, options](const FirestoreClient &client, const QString &idToken) {
            // The app side receives {"updateTime": {seconds, nanos}}.
            return QVariant(QVariantMap{{QStringLiteral("updateTime"), client.commit(options(idToken), write)}});
        };
    }
    if (call.method == QStringLiteral("DocumentReference#delete")) {
        v1::Write write;
        // With a precondition such as {"exists": true}, the delete fails on the server if the
        // document is missing. The commit's time is discarded and the call answers null.
        write.set_delete_(names.document(path()).toStdString());
        applyPrecondition(&write, arguments);
        return [write, options](const FirestoreClient &client, const QString &idToken) {
            client.commit(options(idToken), write);
            return QVariant();
        };
    }
    if (call.method == QStringLiteral("Query#get")) {
        // For example, "users" gives the documents root as parent and "users" as id;
        // "users/alice/posts" gives parent ".../documents/users/alice" and id "posts".
        const ResourceNames::Collection collection = names.collection(path());
        return [options, parent = collection.parent.toStdString(), id = collection.collectionId.toStdString()](
                   const FirestoreClient &client, const QString &idToken) {
            return QVariant(client.listCollection(options(idToken), parent, id));
        };
    }
    return {};
}

// Returns the client for the current endpoint, creating it on first use. The key's prefix keeps an
// emulator and the service apart even if they share a target. operator[] inserts an empty pointer
// for a new key, which is then filled.
std::shared_ptr<FirestoreClient> CloudFirestorePlugin::client()
{
    // The environment is read per call, so that a test or a later set-up can point the plug-in
    // at another emulator; each endpoint keeps its one channel.
    const FirestoreClient::Endpoint endpoint = FirestoreClient::endpointFromEnvironment();
    const QString key = (endpoint.emulator ? QStringLiteral("emulator:") : QStringLiteral("service:")) + endpoint.target;
    auto &client = m_clients[key];
    if (!client)
        client = std::make_shared<FirestoreClient>(endpoint);
    return client;
}

} // namespace cloud_firestore

void CloudFirestorePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    // The handler lambda holds the plug-in, so the plug-in lives as long as the handler.
    auto plugin = std::make_shared<cloud_firestore::CloudFirestorePlugin>();
    engine::MethodChannel channel(registrar->messenger(), QString::fromLatin1(cloud_firestore::CloudFirestorePlugin::channelName));
    channel.setMethodCallHandler([plugin](const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result) {
        plugin->handleMethodCall(call, std::move(result));
    });
}
