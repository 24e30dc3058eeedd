/*
 * Converts between Qt strings and variants and ordered JSON documents, and applies the reading
 * rules that models use to take typed fields out of objects. Text enters through parse or
 * parseUtf8, which refuse a NUL byte and hand the rest to readDocument. Field readers then find
 * members with member and present and report a wrong shape through fail, as a ModelReadError that
 * names the model and the key. Plain integers pass through fittingInteger or integerValue, while
 * numbers with a fraction or exponent go through numberAsInteger, which also reads the number
 * texts that readDocument kept as binary values. Writers grow objects with appendNewMember, and
 * fromVariant converts variants under the same depth limit as parsing.
 */
#include "json_support.h"

#include "json_document_reader.h"
#include "json_number.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <limits>

namespace json {

namespace {

// Builds messages such as School: key "name" must be a text, so each read error names the model,
// the key and the expected shape.
[[noreturn]] void fail(const char *what, const char *key, const char *expected)
{
    throw ModelReadError(std::string(what) + ": key \"" + key + "\" must be " + expected);
}

const Json *member(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A key holding null fails exactly like a missing key, with the same message.
const Json &present(const Json &object, const char *key, const char *what, const char *expected)
{
    const Json *value = member(object, key);
    if (!value || value->is_null())
        fail(what, key, expected);
    return *value;
}

// The unsigned case is checked first, so a value above the signed 64-bit maximum gets its own
// message instead of wrapping. A float, even 2.0, fails as "an integer".
std::int64_t integerValue(const Json &value, const char *what, const char *key)
{
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            fail(what, key, "an integer within 64 bits");
        return std::int64_t(value.get<std::uint64_t>());
    }
    if (!value.is_number_integer())
        fail(what, key, "an integer");
    return value.get<std::int64_t>();
}

// An integer value that fits 64 bits, without building any error text: maps of many numbers
// take this path for every value.
std::optional<std::int64_t> fittingInteger(const Json &value)
{
    // Same rules as integerValue, but absent instead of throwing, so callers can fall back to the
    // slower checks only for the rare value that is not a fitting integer.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return std::int64_t(value.get<std::uint64_t>());
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    return std::nullopt;
}

} // namespace

QString toQString(const std::string &text)
{
    // QString::fromUtf8 drops a leading U+FEFF as a byte order mark; in a value it is text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
}

std::string toStdString(const QString &text)
{
    return text.toStdString();
}

// Indent -1 gives compact text and ensure_ascii false keeps UTF-8. The replace handler puts U+FFFD
// in place of invalid UTF-8 in strings instead of throwing.
QString dump(const Json &value)
{
    return toQString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json parse(const QString &text)
{
    return parseUtf8(text.toStdString());
}

Json parseUtf8(const std::string &text)
{
    // The parser takes a NUL for the end of its input and would accept whatever follows it;
    // a raw NUL is never part of JSON text.
    if (text.find('\0') != std::string::npos)
        throw ModelReadError("not valid JSON: a NUL character in the text");
    // readDocument keeps key order, applies the nesting limit and turns syntax errors into
    // ModelReadError.
    return readDocument(text);
}

// Returns its argument, so a check and a use can share one expression.
const Json &requireObject(const Json &value, const char *what)
{
    if (!value.is_object())
        throw ModelReadError(std::string(what) + ": expected a JSON object");
    return value;
}

const Json &requireArray(const Json &value, const char *what)
{
    if (!value.is_array())
        throw ModelReadError(std::string(what) + ": expected a JSON array");
    return value;
}

// Missing and null count as the same thing, which is why textOr, integerOr and the other fallback
// readers accept an explicit null.
bool isMissingOrNull(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    return !value || value->is_null();
}

QString requiredText(const Json &object, const char *key, const char *what)
{
    return toQString(requiredUtf8(object, key, what));
}

// The reference points into `object`, so it stays valid only while that document lives and is not
// changed.
const std::string &requiredUtf8(const Json &object, const char *key, const char *what)
{
    const Json &value = present(object, key, what, "a text");
    if (!value.is_string())
        fail(what, key, "a text");
    return value.get_ref<const std::string &>();
}

// Only a missing or null key takes the fallback. A key that is present with the wrong type still
// throws.
QString textOr(const Json &object, const char *key, const QString &fallback, const char *what)
{
    return isMissingOrNull(object, key) ? fallback : requiredText(object, key, what);
}

std::optional<QString> optionalText(const Json &object, const char *key, const char *what)
{
    if (isMissingOrNull(object, key))
        return std::nullopt;
    return requiredText(object, key, what);
}

std::int64_t requiredInteger(const Json &object, const char *key, const char *what)
{
    return integerValue(present(object, key, what, "an integer"), what, key);
}

std::int64_t integerOr(const Json &object, const char *key, std::int64_t fallback, const char *what)
{
    return isMissingOrNull(object, key) ? fallback : requiredInteger(object, key, what);
}

// The checks run from cheapest to rarest: a fitting integer, then an unsigned integer too large
// (integerValue throws with `where` as the key), then a kept number text, then a double. For
// example, 3.9 gives 3 and -3.9 gives -3, while the kept text 9223372036854775807.0 gives
// 9223372036854775807 exactly.
std::int64_t numberAsInteger(const Json &value, const QString &where)
{
    if (const std::optional<std::int64_t> integer = fittingInteger(value))
        return *integer;
    if (value.is_number_integer() || value.is_number_unsigned()) {
        const std::string key = where.toStdString();
        return integerValue(value, "value", key.c_str());
    }
    if (const std::optional<std::string> text = keptNumberText(value)) {
        if (const std::optional<std::int64_t> truncated = truncatedNumber(*text))
            return *truncated;
        throw ModelReadError(where.toStdString() + " is out of the 64-bit integer range");
    }
    if (!value.is_number_float())
        throw ModelReadError(where.toStdString() + " must be a number");
    // -2^63 can be a double and converts, but 2^63 cannot, so the upper bound is strict. For
    // example, 9.3e18 throws here.
    const double truncated = std::trunc(value.get<double>());
    // Outside this range the conversion to a 64-bit integer is undefined.
    if (!(truncated >= -9.2233720368547758e18 && truncated < 9.2233720368547758e18))
        throw ModelReadError(where.toStdString() + " is out of the 64-bit integer range");
    return std::int64_t(truncated);
}

std::int64_t requiredNumber(const Json &object, const char *key, const char *what)
{
    const Json &value = present(object, key, what, "a number");
    // The place in the message reads, for example, School: key "periodsPerDay".
    return numberAsInteger(value, QString::fromLatin1(what) + QStringLiteral(": key \"")
                                      + QString::fromLatin1(key) + QStringLiteral("\""));
}

// A single non-text item fails the whole list. A missing or null key gives an empty list, not an
// error.
QStringList textListOr(const Json &object, const char *key, const char *what)
{
    if (isMissingOrNull(object, key))
        return {};
    const Json &value = *member(object, key);
    if (!value.is_array())
        fail(what, key, "an array of texts");
    QStringList result;
    result.reserve(qsizetype(value.size()));
    for (const auto &item : value) {
        if (!item.is_string())
            fail(what, key, "an array of texts");
        result.append(toQString(item.get_ref<const std::string &>()));
    }
    return result;
}

OrderedMap<std::int64_t> numberMapOr(const Json &object, const char *key, const char *what)
{
    OrderedMap<std::int64_t> result;
    if (isMissingOrNull(object, key))
        return result;
    const Json &value = *member(object, key);
    if (!value.is_object())
        fail(what, key, "an object of numbers");
    for (const auto &[name, number] : value.items()) {
        const QString itemKey = toQString(name);
        // Most values take this path, which builds no text. Only floats, kept number texts and bad
        // values pay for the message that numberAsInteger may need.
        if (const std::optional<std::int64_t> integer = fittingInteger(number)) {
            result.insert(itemKey, *integer);
            continue;
        }
        // The place in the message has the form Model: "key" of "item".
        result.insert(itemKey, numberAsInteger(number, QString::fromLatin1(what) + QStringLiteral(": \"")
                                                           + QString::fromLatin1(key) + QStringLiteral("\" of \"")
                                                           + itemKey + QStringLiteral("\"")));
    }
    return result;
}

// Each distinct UTF-8 text is decoded once. Later calls return the stored QString, whose data Qt
// shares implicitly. Entries are never dropped, so the cache lasts as long as the interner.
QString TextInterner::text(const std::string &utf8)
{
    const auto it = m_texts.find(utf8);
    if (it != m_texts.end())
        return it->second;
    return m_texts.emplace(utf8, toQString(utf8)).first->second;
}

Json textOrNull(const std::optional<QString> &text)
{
    return text ? Json(toStdString(*text)) : Json(nullptr);
}

// It does not check for duplicates, so a repeated key would leave two members with that key.
void appendNewMember(Json &object, std::string key, Json value)
{
    // The members are pairs with a constant key, which the vector copies rather than moves when
    // it grows: every earlier member's value, nested objects and all, would be copied again at
    // each growth, and reading nested objects would take time quadratic in their depth. Growing
    // by hand moves the values and copies only the keys.
    Json::object_t &members = object.get_ref<Json::object_t &>();
    if (members.size() == members.capacity()) {
        Json::object_t grown;
        // Capacity doubles, starting at 4. For example, 4 full members grow to room for 8, so
        // appending n members moves each value only a constant number of times on average.
        grown.reserve(std::max<std::size_t>(4, 2 * members.size()));
        for (auto &member : members)
            grown.emplace_back(member.first, std::move(member.second));
        members.swap(grown);
    }
    members.emplace_back(std::move(key), std::move(value));
}

Json textList(const QStringList &list)
{
    Json array = Json::array();
    for (const auto &text : list)
        array.push_back(toStdString(text));
    return array;
}

namespace {

// Documents are nested no deeper than parsed text may be: the conversion recurses.
void checkVariantDepth(std::size_t depth)
{
    // The top-level value has depth 0, so containers at depths 0 to 255 are accepted and the 257th
    // nested container throws.
    if (depth >= maxNestingDepth)
        throw ModelReadError("nested deeper than " + std::to_string(maxNestingDepth) + " levels");
}

Json variantToJson(const QVariant &value, std::size_t depth)
{
    if (!value.isValid() || value.isNull())
        return nullptr;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Every integer type becomes a signed 64-bit JSON integer, and Float and Double become
        // JSON doubles, so 2.0 stays a float in the written text.
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return toStdString(value.toString());
    case QMetaType::QVariantList: {
        checkVariantDepth(depth);
        Json array = Json::array();
        for (const auto &item : value.toList())
            array.push_back(variantToJson(item, depth + 1));
        return array;
    }
    case QMetaType::QVariantMap: {
        checkVariantDepth(depth);
        Json object = Json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            appendNewMember(object, toStdString(it.key()), variantToJson(it.value(), depth + 1));
        return object;
    }
    default:
        // Any other type, such as a date or byte array, fails the whole conversion.
        throw ModelReadError(std::string("unsupported value type ") + value.typeName());
    }
}

} // namespace

Json fromVariant(const QVariant &value)
{
    return variantToJson(value, 0);
}

} // namespace json
