/*
 * Holds the School's JSON form: toJson writes its five fields in a fixed key order, and fromJson
 * reads them back. For a missing or null key, fromJson uses the same defaults as the struct,
 * except for dayNames. The string forms wrap these with json::dump and json::parse.
 */
#include "school.h"

QStringList School::defaultDayNames()
{
    return {QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
            QStringLiteral("Thursday"), QStringLiteral("Friday")};
}

Json School::toJson() const
{
    // The key order written here is the key order of the text, because the document type keeps
    // insertion order.
    Json object = Json::object();
    object["name"] = json::toStdString(name);
    object["timetableName"] = json::toStdString(timetableName);
    object["numberOfDays"] = numberOfDays;
    object["periodsPerDay"] = periodsPerDay;
    object["dayNames"] = json::textList(dayNames);
    return object;
}

School School::fromJson(const Json &object)
{
    constexpr const char *what = "School";
    // A field that is present but has the wrong type throws ModelReadError for the whole school
    // instead of taking its fallback.
    json::requireObject(object, what);
    // A decoded school without day names has none; only a constructed one gets Monday to Friday.
    return School{
        .name = json::textOr(object, "name", QString(), what),
        .timetableName = json::textOr(object, "timetableName", QString(), what),
        .numberOfDays = json::integerOr(object, "numberOfDays", 5, what),
        .periodsPerDay = json::integerOr(object, "periodsPerDay", 8, what),
        .dayNames = json::textListOr(object, "dayNames", what),
    };
}

QString School::toJsonString() const
{
    return json::dump(toJson());
}

// Text that is not JSON, or whose top level is not an object, throws ModelReadError.
School School::fromJsonString(const QString &text)
{
    return fromJson(json::parse(text));
}
