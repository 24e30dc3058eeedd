/*
 * Converts between the app's QVariant trees and Firestore Value protos. A map tagged with
 * "__firestore_type__" carries a special type: "timestamp" in both directions, "serverTimestamp"
 * only when encoding and only as a field, and "reference" and "geoPoint" only when decoding.
 * encodeDocument walks the data through encodeMapInto, which recurses into plain maps and sends
 * everything else to encodeValue. decodeFields and decode go the other way. Field path segments
 * that are not plain identifiers are quoted with backticks.
 */
#include "value_codec.h"

#include "firestore_error.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <limits>

namespace cloud_firestore {

namespace v1 = google::firestore::v1;

namespace {

const QString typeKey = QStringLiteral("__firestore_type__");
const QString timestampTag = QStringLiteral("timestamp");
const QString serverTimestampTag = QStringLiteral("serverTimestamp");

std::string utf8(const QString &text)
{
    return text.toUtf8().toStdString();
}

QString fromUtf8(const std::string &text)
{
    // QString::fromUtf8 would drop a leading U+FEFF, which is part of the stored text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
}

// Returns empty text for non-maps and for maps without the tag key.
QString tagOf(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return {};
    return value.toMap().value(typeKey).toString();
}

// A double such as 1.0 or a ULongLong is not accepted here.
bool isIntegerType(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt;
}

v1::Value timestampValue(const QVariantMap &tagged)
{
    const QVariant seconds = tagged.value(QStringLiteral("seconds"));
    // nanos defaults to 0, so {seconds: 5} means exactly 5 s. The range check also keeps the later
    // int cast exact.
    const QVariant nanos = tagged.value(QStringLiteral("nanos"), qint64(0));
    if (!isIntegerType(seconds) || !isIntegerType(nanos) || nanos.toLongLong() < 0
        || nanos.toLongLong() > 999'999'999)
        throw FirestoreError::invalidArgument(
            QStringLiteral("A time stamp needs integer \"seconds\" and \"nanos\" (0 to 999999999)"));
    v1::Value result;
    result.mutable_timestamp_value()->set_seconds(seconds.toLongLong());
    result.mutable_timestamp_value()->set_nanos(int(nanos.toLongLong()));
    return result;
}

QVariantMap tagged(const QString &tag, std::initializer_list<std::pair<QString, QVariant>> values)
{
    QVariantMap map{{typeKey, tag}};
    for (const auto &[key, value] : values)
        map.insert(key, value);
    return map;
}

} // namespace

// Example: for {a: 1, m: {t: serverTimestamp}, s: serverTimestamp}, the fields are a and an empty
// map m, serverTimestampPaths is ["m.t", "s"] and valueFieldPaths is ["a", "m"]. Only top-level
// keys enter valueFieldPaths. Empty keys are rejected by encodeMapInto before this loop runs.
ValueCodec::EncodedDocument ValueCodec::encodeDocument(const QVariantMap &data)
{
    EncodedDocument document;
    encodeMapInto(data, {}, &document.fields, &document.serverTimestampPaths);
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (tagOf(it.value()) != serverTimestampTag)
            document.valueFieldPaths.push_back(fieldPathSegment(it.key()));
    }
    return document;
}

void ValueCodec::encodeMapInto(const QVariantMap &map, const std::string &prefix, Fields *fields,
                               std::vector<std::string> *serverTimestampPaths)
{
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.key().isEmpty())
            throw FirestoreError::invalidArgument(QStringLiteral("A field name must not be empty"));
        const std::string path = prefix + fieldPathSegment(it.key());
        const QString tag = tagOf(it.value());
        // A null serverTimestampPaths means the map is inside an array. The tagged map then goes
        // to encodeValue, which rejects it.
        if (tag == serverTimestampTag && serverTimestampPaths) {
            serverTimestampPaths->push_back(path);
            continue;
        }
        // Plain maps recurse with a dotted prefix, so nested paths read "m.t". Tagged maps are
        // encoded as a single value.
        if (it.value().typeId() == QMetaType::QVariantMap && !it.value().toMap().contains(typeKey)) {
            v1::Value nested;
            encodeMapInto(it.value().toMap(), path + '.', nested.mutable_map_value()->mutable_fields(),
                          serverTimestampPaths);
            (*fields)[utf8(it.key())] = std::move(nested);
            continue;
        }
        (*fields)[utf8(it.key())] = encodeValue(it.value());
    }
}

v1::Value ValueCodec::encodeValue(const QVariant &value)
{
    v1::Value result;
    switch (value.typeId()) {
    // An invalid QVariant, such as a missing value, is stored as null.
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        result.set_null_value(google::protobuf::NULL_VALUE);
        break;
    case QMetaType::Bool:
        result.set_boolean_value(value.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        result.set_integer_value(value.toLongLong());
        break;
    case QMetaType::ULongLong:
        // Values above 9223372036854775807 are rejected, because integer_value is signed 64-bit.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            throw FirestoreError::invalidArgument(QStringLiteral("An integer exceeds 64 signed bits"));
        result.set_integer_value(qint64(value.toULongLong()));
        break;
    case QMetaType::Double:
        result.set_double_value(value.toDouble());
        break;
    case QMetaType::QString:
        result.set_string_value(utf8(value.toString()));
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        result.set_bytes_value(bytes.constData(), size_t(bytes.size()));
        break;
    }
    case QMetaType::QVariantList: {
        auto *array = result.mutable_array_value();
        // Items go through encodeValue, so a map inside an array is encoded with no
        // server-time-stamp paths.
        for (const QVariant &item : value.toList())
            *array->add_values() = encodeValue(item);
        break;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        const QString tag = tagOf(value);
        if (tag == timestampTag)
            return timestampValue(map);
        if (tag == serverTimestampTag)
            throw FirestoreError::invalidArgument(
                QStringLiteral("A server time stamp may only stand as a field value, not inside an array"));
        // Any other tag is rejected, including "reference" and "geoPoint", which decode produces,
        // and a tag key whose value reads as empty.
        if (!tag.isEmpty() || map.contains(typeKey))
            throw FirestoreError::invalidArgument(QStringLiteral("Unknown value type \"%1\"").arg(tag));
        encodeMapInto(map, {}, result.mutable_map_value()->mutable_fields(), nullptr);
        break;
    }
    default:
        // Any other type is rejected, for example QDateTime or a float.
        throw FirestoreError::invalidArgument(
            QStringLiteral("Values of type %1 cannot be stored").arg(QString::fromLatin1(value.typeName())));
    }
    return result;
}

QVariantMap ValueCodec::decodeFields(const Fields &fields)
{
    QVariantMap map;
    for (const auto &[name, value] : fields)
        map.insert(fromUtf8(name), decode(value));
    return map;
}

QVariant ValueCodec::decode(const v1::Value &value)
{
    switch (value.value_type_case()) {
    case v1::Value::kBooleanValue:
        return value.boolean_value();
    case v1::Value::kIntegerValue:
        // Every integer decodes as qint64, whatever type it was written from.
        return QVariant::fromValue(qint64(value.integer_value()));
    case v1::Value::kDoubleValue:
        return value.double_value();
    case v1::Value::kTimestampValue:
        return tagged(timestampTag, {{QStringLiteral("seconds"), qint64(value.timestamp_value().seconds())},
                                     {QStringLiteral("nanos"), qint64(value.timestamp_value().nanos())}});
    case v1::Value::kStringValue:
        return fromUtf8(value.string_value());
    case v1::Value::kBytesValue:
        return QByteArray::fromStdString(value.bytes_value());
    case v1::Value::kReferenceValue:
        return tagged(QStringLiteral("reference"), {{QStringLiteral("path"), fromUtf8(value.reference_value())}});
    case v1::Value::kGeoPointValue:
        return tagged(QStringLiteral("geoPoint"), {{QStringLiteral("latitude"), value.geo_point_value().latitude()},
                                                   {QStringLiteral("longitude"), value.geo_point_value().longitude()}});
    case v1::Value::kArrayValue: {
        QVariantList list;
        for (const v1::Value &item : value.array_value().values())
            list.append(decode(item));
        return list;
    }
    case v1::Value::kMapValue:
        return decodeFields(value.map_value().fields());
    default:
        // A null value, and any other value case, decodes as an invalid QVariant.
        return {};
    }
}

// Example: "name" stays as it is, "first-name" becomes "`first-name`", and "a`b" becomes "`a\`b`".
// Backslashes are doubled first, so the ones added before backticks are not doubled again.
std::string ValueCodec::fieldPathSegment(const QString &name)
{
    static const QRegularExpression simple(QStringLiteral("^[_a-zA-Z][_a-zA-Z0-9]*$"));
    if (simple.match(name).hasMatch())
        return utf8(name);
    QString quoted = name;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('`'), QStringLiteral("\\`"));
    return utf8(QLatin1Char('`') + quoted + QLatin1Char('`'));
}

} // namespace cloud_firestore
