#include "timetable_slot.h"

#include "stored_records_reader.h"
#include "timetable_text_reader.h"

namespace {

constexpr const char *slotWhat = "TimetableSlot";
constexpr const char *slotFieldKeys[] = {"name",     "createdAt", "updatedAt", "school",
                                         "teachers", "subjects",  "classes",   "timetables"};

// The timetables as this program writes them take the direct way; text in any other form, and
// text that is not valid, the general reader.
QList<ClassTimetable> readTimetables(const std::string &text)
{
    if (std::optional<QList<ClassTimetable>> written = readWrittenTimetables(text))
        return std::move(*written);
    return ClassTimetable::listFromJsonList(json::parseUtf8(text));
}

// Reads the stored fields shared by the local record and the cloud document.
TimetableSlot readSlot(const QString &id, const Json &fields)
{
    const auto text = [&](const char *key) { return json::requiredText(fields, key, slotWhat); };
    // The data texts are parsed as the document holds them, without a trip through UTF-16.
    const auto data = [&](const char *key) { return json::parseUtf8(json::requiredUtf8(fields, key, slotWhat)); };
    return TimetableSlot{
        .id = id,
        .name = json::textOr(fields, "name", QStringLiteral("Untitled"), slotWhat),
        .createdAt = TimetableSlot::parseDateText(text("createdAt")),
        .updatedAt = TimetableSlot::parseDateText(text("updatedAt")),
        .school = School::fromJson(data("school")),
        .classes = SchoolClass::listFromJsonList(data("classes")),
        .subjects = Subject::listFromJsonList(data("subjects")),
        .teachers = Teacher::listFromJsonList(data("teachers")),
        .timetables = readTimetables(json::requiredUtf8(fields, "timetables", slotWhat)),
    };
}

} // namespace

TimetableSlot TimetableSlot::copyWith(QList<SchoolClass> newClasses, School newSchool,
                                      QList<Subject> newSubjects, QList<Teacher> newTeachers,
                                      QList<ClassTimetable> newTimetables, QDateTime newUpdatedAt) const
{
    return TimetableSlot{
        .id = id,
        .name = name,
        .createdAt = createdAt,
        .updatedAt = std::move(newUpdatedAt),
        .school = std::move(newSchool),
        .classes = std::move(newClasses),
        .subjects = std::move(newSubjects),
        .teachers = std::move(newTeachers),
        .timetables = std::move(newTimetables),
    };
}

bool TimetableSlot::isOlderThan365Days() const
{
    return isOlderThan365DaysAt(QDateTime::currentDateTime());
}

bool TimetableSlot::isOlderThan365DaysAt(const QDateTime &now) const
{
    constexpr qint64 msPerDay = 24LL * 60 * 60 * 1000;
    // Whole days, rounded toward zero; a future creation time gives a negative count.
    const qint64 days = createdAt.msecsTo(now) / msPerDay;
    return days >= 365;
}

QString TimetableSlot::dateText(const QDateTime &moment)
{
    // The local date and time names no zone, and not every moment has a local text that reads
    // back to it: a year past 9999 or before 1 in this zone (9999-12-31T23:59:59.999Z east of
    // UTC) is no ISO-8601 date, and in the hour repeated when clocks go back the text names the
    // later moment. Such a moment is written in UTC instead, or failing that (a year beyond
    // the four digits even there) with the offset that keeps it in range; every reader of these
    // texts, older versions included, takes a zone designator.
    const QString format = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
    const QString local = moment.toLocalTime().toString(format);
    const auto readsBack = [&](const QString &text) {
        const QDateTime back = QDateTime::fromString(text, Qt::ISODateWithMs);
        return back.isValid() && back == moment;
    };
    if (!moment.isValid() || readsBack(local))
        return local;
    const QString utc = moment.toUTC().toString(format) + QLatin1Char('Z');
    if (readsBack(utc))
        return utc;
    constexpr int widestOffsetSeconds = 14 * 60 * 60;
    for (const int offset : {-widestOffsetSeconds, widestOffsetSeconds}) {
        const QString shifted = moment.toOffsetFromUtc(offset).toString(Qt::ISODateWithMs);
        if (readsBack(shifted))
            return shifted;
    }
    return utc;
}

QDateTime TimetableSlot::parseDateText(const QString &text)
{
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        throw ModelReadError("TimetableSlot: \"" + text.toStdString() + "\" is not an ISO-8601 date");
    return parsed;
}

QVariantMap TimetableSlot::toFirestore() const
{
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("createdAt"), dateText(createdAt)},
        {QStringLiteral("updatedAt"), dateText(updatedAt)},
        {QStringLiteral("school"), school.toJsonString()},
        {QStringLiteral("teachers"), Teacher::listToJson(teachers)},
        {QStringLiteral("subjects"), Subject::listToJson(subjects)},
        {QStringLiteral("classes"), SchoolClass::listToJson(classes)},
        {QStringLiteral("timetables"), ClassTimetable::listToJson(timetables)},
    };
}

TimetableSlot TimetableSlot::fromFirestore(const QString &documentId, const QVariantMap &fields)
{
    // Only the known fields are converted: unknown ones may hold values of any kind.
    Json known = Json::object();
    for (const char *key : slotFieldKeys) {
        const auto it = fields.find(QString::fromLatin1(key));
        if (it != fields.end())
            known[key] = json::fromVariant(it.value());
    }
    return readSlot(documentId, known);
}

Json TimetableSlot::_toJson() const
{
    Json object = Json::object();
    object["id"] = json::toStdString(id);
    object["name"] = json::toStdString(name);
    object["createdAt"] = json::toStdString(dateText(createdAt));
    object["updatedAt"] = json::toStdString(dateText(updatedAt));
    object["school"] = json::toStdString(school.toJsonString());
    object["teachers"] = json::toStdString(Teacher::listToJson(teachers));
    object["subjects"] = json::toStdString(Subject::listToJson(subjects));
    object["classes"] = json::toStdString(SchoolClass::listToJson(classes));
    object["timetables"] = json::toStdString(ClassTimetable::listToJson(timetables));
    return object;
}

TimetableSlot TimetableSlot::_fromJson(const Json &object)
{
    json::requireObject(object, slotWhat);
    return readSlot(json::requiredText(object, "id", slotWhat), object);
}

QString TimetableSlot::listToJson(const QList<TimetableSlot> &list)
{
    Json array = Json::array();
    for (const auto &slot : list)
        array.push_back(slot._toJson());
    return json::dump(array);
}

TimetableSlot::ReadableList TimetableSlot::readableListFromJson(const QString &text)
{
    return readableListFromUtf8(text.toUtf8());
}

TimetableSlot::ReadableList TimetableSlot::readableListFromUtf8(const QByteArray &text)
{
    ReadableList read;
    const auto take = [&](Json &&record) {
        try {
            read.slots.append(_fromJson(record));
        } catch (const ModelReadError &) {
            ++read.unreadable;
        }
    };
    if (json::readStoredRecords(text, take))
        return read;

    // Not a plain list of records: each element is read by the general parser on its own, so
    // that one the parser refuses costs only that record.
    const std::optional<std::vector<QByteArrayView>> elements = json::arrayElementTexts(text);
    if (!elements)
        throw ModelReadError("slots: not a JSON array");
    ReadableList result;
    result.slots.reserve(qsizetype(elements->size()));
    for (const QByteArrayView element : *elements) {
        try {
            result.slots.append(_fromJson(json::parseUtf8(std::string(element.data(), std::size_t(element.size())))));
        } catch (const ModelReadError &) {
            ++result.unreadable;
        }
    }
    return result;
}

QList<TimetableSlot> TimetableSlot::listFromJson(const QString &text)
{
    const Json array = json::parse(text);
    json::requireArray(array, "slots");
    QList<TimetableSlot> result;
    result.reserve(qsizetype(array.size()));
    for (const auto &item : array)
        result.append(_fromJson(item));
    return result;
}
