#include "cloud_slot_records.h"

#include <json_support.h>

namespace {

// A member that is true or false, false when absent.
bool flag(const Json &record, const char *key)
{
    if (!record.contains(key))
        return false;
    if (!record[key].is_boolean())
        throw ModelReadError(std::string("cloud slot records: \"") + key + "\" is not true or false");
    return record[key].get<bool>();
}

} // namespace

const CloudSlotRecord *CloudSlotRecords::find(const QString &slotId) const
{
    const auto it = m_records.constFind(slotId);
    return it == m_records.cend() ? nullptr : &*it;
}

std::optional<Timestamp> CloudSlotRecords::versionFor(const QString &slotId, const QString &uid) const
{
    const CloudSlotRecord *record = find(slotId);
    return record && record->uid == uid ? record->version : std::nullopt;
}

bool CloudSlotRecords::isUnconfirmed(const QString &slotId, const QString &uid) const
{
    const CloudSlotRecord *record = find(slotId);
    return record && record->uid == uid && record->unconfirmed;
}

bool CloudSlotRecords::isRefused(const QString &slotId, const QDateTime &updatedAt) const
{
    const CloudSlotRecord *record = find(slotId);
    return record && record->refused && *record->refused == updatedAt;
}

bool CloudSlotRecords::isKeptOffCloud(const QString &slotId) const
{
    const CloudSlotRecord *record = find(slotId);
    return record && record->refused.has_value();
}

bool CloudSlotRecords::isDeleted(const QString &slotId, const QString &uid) const
{
    const CloudSlotRecord *record = find(slotId);
    return record && record->uid == uid && record->deleted;
}

void CloudSlotRecords::markDeleted(const QString &slotId, const QString &uid)
{
    CloudSlotRecord &record = m_records[slotId];
    record = CloudSlotRecord{.uid = uid,
                             .version = record.uid == uid ? record.version : std::nullopt,
                             .unconfirmed = false,
                             .refused = std::nullopt,
                             .deleted = true};
    m_changed = true;
}

void CloudSlotRecords::markUnconfirmed(const QString &slotId, const QString &uid)
{
    CloudSlotRecord &record = m_records[slotId];
    if (record.uid != uid)
        record = CloudSlotRecord{.uid = uid, .version = std::nullopt, .unconfirmed = false, .refused = std::nullopt};
    if (record.unconfirmed)
        return;
    record.unconfirmed = true;
    m_changed = true;
}

void CloudSlotRecords::written(const QString &slotId, const QString &uid, Timestamp version, bool confirmed)
{
    CloudSlotRecord &record = m_records[slotId];
    const bool unconfirmed = record.uid == uid && record.unconfirmed && !confirmed;
    // An upload that lands after the slot was deleted here is what the delete goes over.
    const bool deleted = record.uid == uid && record.deleted;
    record = CloudSlotRecord{
        .uid = uid, .version = version, .unconfirmed = unconfirmed, .refused = std::nullopt, .deleted = deleted};
    m_changed = true;
}

void CloudSlotRecords::refuse(const QString &slotId, const QString &uid, const QDateTime &updatedAt)
{
    CloudSlotRecord &record = m_records[slotId];
    if (record.uid != uid)
        record = CloudSlotRecord{.uid = uid, .version = std::nullopt, .unconfirmed = true, .refused = std::nullopt};
    record.unconfirmed = true;
    record.refused = updatedAt;
    m_changed = true;
}

void CloudSlotRecords::forget(const QString &slotId)
{
    if (m_records.remove(slotId) > 0)
        m_changed = true;
}

void CloudSlotRecords::put(const QString &slotId, CloudSlotRecord record)
{
    const auto it = m_records.constFind(slotId);
    if (it != m_records.cend() && *it == record)
        return;
    m_records.insert(slotId, std::move(record));
    m_changed = true;
}

QString CloudSlotRecords::encode() const
{
    Json object = Json::object();
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
        Json record = Json::object();
        record["uid"] = json::toStdString(it->uid);
        if (it->version)
            record["version"] = json::toStdString(it->version->toText());
        if (it->unconfirmed)
            record["unconfirmed"] = true;
        if (it->refused)
            record["refused"] = it->refused->toMSecsSinceEpoch();
        if (it->deleted)
            record["deleted"] = true;
        object[json::toStdString(it.key())] = std::move(record);
    }
    return json::dump(object);
}

CloudSlotRecords CloudSlotRecords::decode(const QString &text)
{
    constexpr const char *what = "cloud slot records";
    const Json parsed = json::parse(text);
    const Json &object = json::requireObject(parsed, what);
    CloudSlotRecords records;
    for (const auto &[slotId, value] : object.items()) {
        const Json &record = json::requireObject(value, what);
        CloudSlotRecord read{.uid = json::requiredText(record, "uid", what),
                             .version = std::nullopt,
                             .unconfirmed = false,
                             .refused = std::nullopt};
        if (const std::optional<QString> version = json::optionalText(record, "version", what)) {
            read.version = Timestamp::fromText(*version);
            if (!read.version)
                throw ModelReadError("cloud slot records: unreadable version");
        }
        read.unconfirmed = flag(record, "unconfirmed");
        read.deleted = flag(record, "deleted");
        if (record.contains("refused"))
            read.refused = QDateTime::fromMSecsSinceEpoch(json::requiredInteger(record, "refused", what));
        records.m_records.insert(json::toQString(slotId), std::move(read));
    }
    return records;
}

CloudSlotRecords CloudSlotRecords::decodeUnconfirmed(const QString &text)
{
    const Json parsed = json::parse(text);
    const Json &object = json::requireObject(parsed, "unconfirmed slots");
    CloudSlotRecords records;
    for (const auto &[slotId, uid] : object.items())
        if (uid.is_string())
            records.m_records.insert(json::toQString(slotId),
                                     CloudSlotRecord{.uid = json::toQString(uid.get_ref<const std::string &>()),
                                                     .version = std::nullopt,
                                                     .unconfirmed = true,
                                                     .refused = std::nullopt});
    return records;
}
