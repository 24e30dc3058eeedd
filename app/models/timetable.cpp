#include "timetable.h"

Json TimetableEntry::toJson() const
{
    Json object = Json::object();
    object["day"] = day;
    object["period"] = period;
    object["subjectId"] = json::textOrNull(subjectId);
    object["teacherId"] = json::textOrNull(teacherId);
    return object;
}

namespace {

std::optional<QString> internedText(const Json &object, const char *key, const char *what, json::TextInterner &texts)
{
    if (json::isMissingOrNull(object, key))
        return std::nullopt;
    return texts.text(json::requiredUtf8(object, key, what));
}

TimetableEntry readEntry(const Json &object, json::TextInterner &texts)
{
    constexpr const char *what = "TimetableEntry";
    json::requireObject(object, what);
    return TimetableEntry{
        .day = json::requiredInteger(object, "day", what),
        .period = json::requiredInteger(object, "period", what),
        .subjectId = internedText(object, "subjectId", what, texts),
        .teacherId = internedText(object, "teacherId", what, texts),
    };
}

ClassTimetable readTimetable(const Json &object, json::TextInterner &texts)
{
    constexpr const char *what = "ClassTimetable";
    json::requireObject(object, what);
    ClassTimetable result{.classId = json::requiredText(object, "classId", what), .entries = {}};

    if (json::isMissingOrNull(object, "entries") || !object.at("entries").is_array())
        throw ModelReadError("ClassTimetable: key \"entries\" must be an array of arrays of entries");
    // The shape is taken as stored: rows of other lengths are kept as they are.
    for (const auto &row : object.at("entries")) {
        if (!row.is_array())
            throw ModelReadError("ClassTimetable: every row of \"entries\" must be an array");
        QList<TimetableEntry> cells;
        cells.reserve(qsizetype(row.size()));
        for (const auto &cell : row)
            cells.append(readEntry(cell, texts));
        result.entries.append(std::move(cells));
    }
    return result;
}

} // namespace

TimetableEntry TimetableEntry::fromJson(const Json &object)
{
    json::TextInterner texts;
    return readEntry(object, texts);
}

Json ClassTimetable::toJson() const
{
    Json days = Json::array();
    for (const auto &row : entries) {
        Json cells = Json::array();
        for (const auto &entry : row)
            cells.push_back(entry.toJson());
        days.push_back(std::move(cells));
    }

    Json object = Json::object();
    object["classId"] = json::toStdString(classId);
    object["entries"] = std::move(days);
    return object;
}

ClassTimetable ClassTimetable::fromJson(const Json &object)
{
    json::TextInterner texts;
    return readTimetable(object, texts);
}

QString ClassTimetable::listToJson(const QList<ClassTimetable> &list)
{
    return json::listToJson(list);
}

QList<ClassTimetable> ClassTimetable::listFromJson(const QString &text)
{
    return listFromJsonList(json::parse(text));
}

QList<ClassTimetable> ClassTimetable::listFromJsonList(const Json &maps)
{
    // One interner for the whole list, so that every class's cells share the texts.
    const Json &items = json::requireArray(maps, "list");
    json::TextInterner texts;
    QList<ClassTimetable> result;
    result.reserve(qsizetype(items.size()));
    for (const auto &item : items)
        result.append(readTimetable(item, texts));
    return result;
}
