/*
 * Converts class timetables, grids of day-and-period cells, to and from JSON. Reading goes through
 * readTimetable and readEntry with a TextInterner that listFromJsonList shares across the whole
 * list, so repeated subject and teacher ids are taken from one place. Writing a list bypasses the
 * document: listToUtf8 builds the text directly, reusing each distinct id's escaped form from
 * EscapedTexts, and listToJson only decodes that UTF-8 into a QString.
 */
#include "timetable.h"

#include <QHash>

#include <array>
#include <charconv>

Json TimetableEntry::toJson() const
{
    Json object = Json::object();
    object["day"] = day;
    object["period"] = period;
    // A free cell writes null for its ids rather than leaving the keys out.
    object["subjectId"] = json::textOrNull(subjectId);
    object["teacherId"] = json::textOrNull(teacherId);
    return object;
}

namespace {

std::optional<QString> internedText(const Json &object, const char *key, const char *what, json::TextInterner &texts)
{
    // Missing and null both read as no value; any other non-text value is left to requiredUtf8 to
    // reject.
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

    // Unlike the ids, the entries key is required: a missing or null value throws just as a
    // non-array does.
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

// Each distinct text once, as the JSON library writes a string: the cells name the same few
// subjects and teachers hundreds of thousands of times.
class EscapedTexts
{
public:
    const QByteArray &of(const QString &text)
    {
        auto it = m_texts.constFind(text);
        if (it == m_texts.constEnd())
            it = m_texts.insert(text, QByteArray::fromStdString(Json(json::toStdString(text)).dump(
                                          -1, ' ', false, Json::error_handler_t::replace)));
        return *it;
    }

private:
    QHash<QString, QByteArray> m_texts;
};

void appendInteger(QByteArray &out, std::int64_t value)
{
    // 24 chars exceeds the 20 that the widest int64, -9223372036854775808, needs, so to_chars
    // cannot run out of room.
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end - digits.data());
}

} // namespace

TimetableEntry TimetableEntry::fromJson(const Json &object)
{
    // Each single-entry read gets its own interner, so nothing is shared with other calls.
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
    // The text opens with a bracket, so fromUtf8 has no byte order mark to drop.
    return QString::fromUtf8(listToUtf8(list));
}

QByteArray ClassTimetable::listToUtf8(const QList<ClassTimetable> &list)
{
    // Byte for byte what the JSON library writes for the list of toJson's objects.
    EscapedTexts texts;
    QByteArray out;
    out += '[';
    for (qsizetype t = 0; t < list.size(); ++t) {
        const ClassTimetable &timetable = list.at(t);
        if (t > 0)
            out += ',';
        out += "{\"classId\":";
        out += texts.of(timetable.classId);
        out += ",\"entries\":[";
        for (qsizetype r = 0; r < timetable.entries.size(); ++r) {
            if (r > 0)
                out += ',';
            out += '[';
            const QList<TimetableEntry> &row = timetable.entries.at(r);
            for (qsizetype c = 0; c < row.size(); ++c) {
                const TimetableEntry &entry = row.at(c);
                if (c > 0)
                    out += ',';
                // Keys go out in the same order the library writes toJson's objects; changing the
                // order on either side would make the two texts differ.
                out += "{\"day\":";
                appendInteger(out, entry.day);
                out += ",\"period\":";
                appendInteger(out, entry.period);
                out += ",\"subjectId\":";
                out += entry.subjectId ? texts.of(*entry.subjectId) : QByteArrayLiteral("null");
                out += ",\"teacherId\":";
                out += entry.teacherId ? texts.of(*entry.teacherId) : QByteArrayLiteral("null");
                out += '}';
            }
            out += ']';
        }
        out += "]}";
    }
    out += ']';
    return out;
}

QList<ClassTimetable> ClassTimetable::listFromJson(const QString &text)
{
    // The QString is parsed whole into one document before any timetable is read.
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
