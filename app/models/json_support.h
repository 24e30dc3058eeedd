#pragma once

#include "ordered_map.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

// JSON values keep the order of their keys, so that written text follows the models' field order.
using Json = nlohmann::ordered_json;

// Raised when stored JSON does not have the shape a model needs. The read fails as a whole.
class ModelReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace json {

QString toQString(const std::string &text);
std::string toStdString(const QString &text);

// Compact JSON text: no spaces or line breaks between tokens, non-ASCII text kept as UTF-8.
QString dump(const Json &value);
// Parses JSON text; throws ModelReadError for text that is not JSON.
Json parse(const QString &text);
Json parseUtf8(const std::string &text);

// Reading rules shared by the models. `what` names the model in error messages.
// "integer" means a JSON number without fraction or exponent; "number" means any JSON number,
// truncated towards zero.
const Json &requireObject(const Json &value, const char *what);
const Json &requireArray(const Json &value, const char *what);
QString requiredText(const Json &object, const char *key, const char *what);
// The text as the document holds it, in UTF-8.
const std::string &requiredUtf8(const Json &object, const char *key, const char *what);
QString textOr(const Json &object, const char *key, const QString &fallback, const char *what);
std::optional<QString> optionalText(const Json &object, const char *key, const char *what);
std::int64_t requiredInteger(const Json &object, const char *key, const char *what);
std::int64_t integerOr(const Json &object, const char *key, std::int64_t fallback, const char *what);
std::int64_t requiredNumber(const Json &object, const char *key, const char *what);
std::int64_t numberAsInteger(const Json &value, const QString &where);
QStringList textListOr(const Json &object, const char *key, const char *what);
OrderedMap<std::int64_t> numberMapOr(const Json &object, const char *key, const char *what);
bool isMissingOrNull(const Json &object, const char *key);

// Gives equal texts one shared string: the cells of a school's timetables name the same few
// subjects and teachers hundreds of thousands of times.
class TextInterner
{
public:
    QString text(const std::string &utf8);

private:
    std::unordered_map<std::string, QString> m_texts;
};

Json textOrNull(const std::optional<QString> &text);
// Adds a member to a JSON object without looking for the key first, which the object's own
// insertion does by a scan of all its members. Only for keys known to be new, such as those of
// a map being written.
void appendNewMember(Json &object, std::string key, Json value);
Json textList(const QStringList &list);

// Converts a value of the engine's standard encoding (null, bool, integer, double, string, list,
// string-keyed map) into JSON, keeping integers and doubles apart.
Json fromVariant(const QVariant &value);

template <typename Model>
QString listToJson(const QList<Model> &list)
{
    Json array = Json::array();
    for (const auto &item : list)
        array.push_back(item.toJson());
    return dump(array);
}

template <typename Model>
QList<Model> listFromJsonList(const Json &array)
{
    const Json &items = requireArray(array, "list");
    QList<Model> result;
    result.reserve(qsizetype(items.size()));
    for (const auto &item : items)
        result.append(Model::fromJson(item));
    return result;
}

template <typename Model>
QList<Model> listFromJson(const QString &text)
{
    return listFromJsonList<Model>(parse(text));
}

} // namespace json
