/*
 * Converts a teacher, the subjects they teach and their per-subject weekly limits to and from JSON
 * objects, and answers the limit for one subject.
 */
#include "teacher.h"

std::optional<std::int64_t> Teacher::capacityFor(const QString &subjectId) const
{
    // A missing entry and a stored 0 or negative limit both give no value: capacity 4 returns 4,
    // while capacity 0 and an absent subject both return nullopt, so callers never see a limit
    // below 1.
    const std::int64_t *capacity = subjectCapacities.find(subjectId);
    if (!capacity || *capacity < 1)
        return std::nullopt;
    return *capacity;
}

Json Teacher::toJson() const
{
    Json capacities = Json::object();
    for (const auto &[subjectId, capacity] : subjectCapacities)
        json::appendNewMember(capacities, json::toStdString(subjectId), capacity);

    Json object = Json::object();
    object["id"] = json::toStdString(id);
    object["name"] = json::toStdString(name);
    object["subjectIds"] = json::textList(subjectIds);
    object["subjectCapacities"] = std::move(capacities);
    return object;
}

Teacher Teacher::fromJson(const Json &object)
{
    constexpr const char *what = "Teacher";
    json::requireObject(object, what);
    // Only id and name are required; the subject list and capacities use their Or readers, and
    // capacities are kept as stored, values below 1 included.
    return Teacher{
        .id = json::requiredText(object, "id", what),
        .name = json::requiredText(object, "name", what),
        .subjectIds = json::textListOr(object, "subjectIds", what),
        .subjectCapacities = json::numberMapOr(object, "subjectCapacities", what),
    };
}

QString Teacher::listToJson(const QList<Teacher> &list)
{
    return json::listToJson(list);
}

QList<Teacher> Teacher::listFromJson(const QString &text)
{
    return json::listFromJson<Teacher>(text);
}

QList<Teacher> Teacher::listFromJsonList(const Json &maps)
{
    return json::listFromJsonList<Teacher>(maps);
}
