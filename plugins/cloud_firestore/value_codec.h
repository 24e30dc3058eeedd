#pragma once

#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <google/firestore/v1/document.pb.h>

#include <string>
#include <vector>

namespace cloud_firestore {

// Converts between the engine's standard values and Firestore values. Kinds that the standard
// encoding lacks travel as maps tagged with "__firestore_type__": "timestamp" {seconds, nanos},
// "serverTimestamp" (writes only), and, when read, "geoPoint" {latitude, longitude} and
// "reference" {path}. Values that cannot be encoded throw FirestoreError "invalid-argument".
class ValueCodec
{
public:
    using Fields = google::protobuf::Map<std::string, google::firestore::v1::Value>;

    struct EncodedDocument
    {
        Fields fields;
        // Field paths (quoted where needed) to be set to the server's request time.
        std::vector<std::string> serverTimestampPaths;
        // Top-level field names that carry a value of their own (not only a placeholder).
        std::vector<std::string> valueFieldPaths;
    };

    static EncodedDocument encodeDocument(const QVariantMap &data);

    static QVariantMap decodeFields(const Fields &fields);
    static QVariant decode(const google::firestore::v1::Value &value);

    // A field name as one segment of a field path: plain identifiers stay as they are, anything
    // else is quoted with back ticks.
    static std::string fieldPathSegment(const QString &name);

private:
    static void encodeMapInto(const QVariantMap &map, const std::string &prefix, Fields *fields,
                              std::vector<std::string> *serverTimestampPaths);
    static google::firestore::v1::Value encodeValue(const QVariant &value);
};

} // namespace cloud_firestore
