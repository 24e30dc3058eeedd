/*
 * Converts a class and its per-subject teacher slots to and from JSON objects. fromJson reads the
 * current "subjectAssignments" form, an object of subject ids each mapping to an array of slot
 * objects, and uses the older "subjectTeachers"/"subjectPeriods" pair only when the current key is
 * missing or null. toJson writes only the current form, so a class read in the older form is
 * written in the new one from then on. The list helpers apply the per-object methods to each
 * element.
 */
#include "school_class.h"

#include <QSet>

namespace {

constexpr const char *classWhat = "SchoolClass";

// Builds the map in the JSON object's iteration order; one subject whose value is not an array
// stops the whole read with ModelReadError, and errors from SubjectTeacherSlot::fromJson pass
// through unchanged.
SubjectAssignments readAssignments(const Json &object)
{
    SubjectAssignments result;
    for (const auto &[subjectId, slots] : object.items()) {
        if (!slots.is_array())
            throw ModelReadError("SchoolClass: \"subjectAssignments\" of \"" + subjectId
                                 + "\" must be an array of slot objects");
        QList<SubjectTeacherSlot> list;
        list.reserve(qsizetype(slots.size()));
        for (const auto &slot : slots)
            list.append(SubjectTeacherSlot::fromJson(slot));
        result.insert(json::toQString(subjectId), std::move(list));
    }
    return result;
}

// The older form: one teacher per subject ("subjectTeachers") with its periods kept apart
// ("subjectPeriods", 3 when a subject has none there).
SubjectAssignments readOlderAssignments(const Json &object)
{
    // at() is reached only after fromJson has seen this key present and not null.
    const Json &teachers = object.at("subjectTeachers");
    if (!teachers.is_object())
        throw ModelReadError("SchoolClass: key \"subjectTeachers\" must be an object of texts");
    const OrderedMap<std::int64_t> periods = json::numberMapOr(object, "subjectPeriods", classWhat);

    SubjectAssignments result;
    // Each subject gets exactly one slot: subjectTeachers {"math":"t1","art":"t2"} with
    // subjectPeriods {"art":2} gives math → [{t1, 3}] and art → [{t2, 2}]; a period count for a
    // subject with no teacher is ignored.
    for (const auto &[subjectId, teacherId] : teachers.items()) {
        if (!teacherId.is_string())
            throw ModelReadError("SchoolClass: \"subjectTeachers\" of \"" + subjectId + "\" must be a text");
        const QString subject = json::toQString(subjectId);
        const std::int64_t *stored = periods.find(subject);
        result.insert(subject, {SubjectTeacherSlot{
                                   .teacherId = json::toQString(teacherId.get_ref<const std::string &>()),
                                   .periods = stored ? *stored : 3,
                               }});
    }
    return result;
}

} // namespace

Json SubjectTeacherSlot::toJson() const
{
    Json object = Json::object();
    object["teacherId"] = json::toStdString(teacherId);
    object["periods"] = periods;
    return object;
}

// Both keys are required, so one incomplete slot makes the whole class unreadable.
SubjectTeacherSlot SubjectTeacherSlot::fromJson(const Json &object)
{
    constexpr const char *what = "SubjectTeacherSlot";
    json::requireObject(object, what);
    return SubjectTeacherSlot{
        .teacherId = json::requiredText(object, "teacherId", what),
        .periods = json::requiredNumber(object, "periods", what),
    };
}

QStringList SchoolClass::allTeacherIds() const
{
    QStringList ids;
    QSet<QString> seen;
    // The set keeps each duplicate check cheap while the list keeps order: math [t1, t2] then art
    // [t2, t3] gives t1, t2, t3.
    for (const auto &[subjectId, slots] : subjectAssignments)
        for (const auto &slot : slots)
            if (!seen.contains(slot.teacherId)) {
                seen.insert(slot.teacherId);
                ids.append(slot.teacherId);
            }
    return ids;
}

Json SchoolClass::toJson() const
{
    Json assignments = Json::object();
    for (const auto &[subjectId, slots] : subjectAssignments) {
        Json list = Json::array();
        for (const auto &slot : slots)
            list.push_back(slot.toJson());
        json::appendNewMember(assignments, json::toStdString(subjectId), std::move(list));
    }

    Json object = Json::object();
    object["id"] = json::toStdString(id);
    object["name"] = json::toStdString(name);
    object["subjectAssignments"] = std::move(assignments);
    return object;
}

SchoolClass SchoolClass::fromJson(const Json &object)
{
    json::requireObject(object, classWhat);
    SchoolClass result{
        .id = json::requiredText(object, "id", classWhat),
        .name = json::requiredText(object, "name", classWhat),
        .subjectAssignments = {},
    };
    // The current key wins whenever it is present and not null, even if "subjectTeachers" is also
    // there; with neither key the class simply has no assignments rather than failing.
    if (!json::isMissingOrNull(object, "subjectAssignments")) {
        const Json &assignments = object.at("subjectAssignments");
        if (!assignments.is_object())
            throw ModelReadError("SchoolClass: key \"subjectAssignments\" must be an object");
        result.subjectAssignments = readAssignments(assignments);
    } else if (!json::isMissingOrNull(object, "subjectTeachers")) {
        result.subjectAssignments = readOlderAssignments(object);
    }
    return result;
}

QString SchoolClass::listToJson(const QList<SchoolClass> &list)
{
    return json::listToJson(list);
}

QList<SchoolClass> SchoolClass::listFromJson(const QString &text)
{
    return json::listFromJson<SchoolClass>(text);
}

QList<SchoolClass> SchoolClass::listFromJsonList(const Json &maps)
{
    return json::listFromJsonList<SchoolClass>(maps);
}
