#include "cloud_slot_records.h"

#include <json_support.h>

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
    record = CloudSlotRecord{.uid = uid, .version = version, .unconfirmed = unconfirmed, .refused = std::nullopt};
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
        if (record.contains("unconfirmed")) {
            if (!record["unconfirmed"].is_boolean())
                throw ModelReadError("cloud slot records: \"unconfirmed\" is not true or false");
            read.unconfirmed = record["unconfirmed"].get<bool>();
        }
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
