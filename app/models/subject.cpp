/*
 * Gives a subject its display colour from the fixed palette and converts it to and from a JSON
 * object, with the list helpers applying the per-object methods to each element.
 */
#include "subject.h"

std::uint32_t Subject::color() const
{
    const auto size = std::int64_t(palette.size());
    // Non-negative remainder, so that -1 picks the last colour.
    const std::int64_t index = ((colorIndex % size) + size) % size;
    return palette[std::size_t(index)];
}

Json Subject::toJson() const
{
    Json object = Json::object();
    object["id"] = json::toStdString(id);
    object["name"] = json::toStdString(name);
    object["periodsPerWeek"] = periodsPerWeek;
    object["colorIndex"] = colorIndex;
    return object;
}

Subject Subject::fromJson(const Json &object)
{
    constexpr const char *what = "Subject";
    json::requireObject(object, what);
    // integerOr is given 3 and 0, the same values as the member defaults, so a read object and a
    // default Subject agree.
    return Subject{
        .id = json::requiredText(object, "id", what),
        .name = json::requiredText(object, "name", what),
        .periodsPerWeek = json::integerOr(object, "periodsPerWeek", 3, what),
        .colorIndex = json::integerOr(object, "colorIndex", 0, what),
    };
}

QString Subject::listToJson(const QList<Subject> &list)
{
    return json::listToJson(list);
}

QList<Subject> Subject::listFromJson(const QString &text)
{
    return json::listFromJson<Subject>(text);
}

QList<Subject> Subject::listFromJsonList(const Json &maps)
{
    return json::listFromJsonList<Subject>(maps);
}
