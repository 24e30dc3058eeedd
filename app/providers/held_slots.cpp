/*
 * Keeps the slots and cloud records of accounts that are not signed in, grouped by user id, and
 * stores them as one JSON object. hold and holdRecord add to an account and take removes it whole;
 * each change raises a flag drained by takeChanged. fromOlderList converts the single-list form,
 * moving records out of the caller's set.
 */
#include "held_slots.h"

#include <json_support.h>

void HeldSlots::hold(const QString &uid, const TimetableSlot &slot, const CloudSlotRecord *record)
{
    HeldAccount &account = m_accounts[uid];
    // A slot with the same id is replaced by removal and append, so it moves to the end of the
    // held list.
    account.slots.removeIf([&](const TimetableSlot &held) { return held.id == slot.id; });
    account.slots.append(slot);
    // Without a record, any earlier one for the id is forgotten, so an old version or content is
    // never paired with the new slot.
    if (record)
        account.records.put(slot.id, *record);
    else
        account.records.forget(slot.id);
    m_changed = true;
}

void HeldSlots::holdRecord(const QString &uid, const QString &slotId, const CloudSlotRecord &record)
{
    m_accounts[uid].records.put(slotId, record);
    m_changed = true;
}

HeldAccount HeldSlots::take(const QString &uid)
{
    HeldAccount account = m_accounts.take(uid);
    // QMap::take answers an empty account when none is held; the flag rises only if something was
    // removed.
    if (!account.slots.isEmpty() || !account.records.all().isEmpty())
        m_changed = true;
    return account;
}

bool HeldSlots::holdsSlotNamed(const QString &name) const
{
    for (const HeldAccount &account : m_accounts)
        for (const TimetableSlot &slot : account.slots)
            if (slot.name == name)
                return true;
    return false;
}

QString HeldSlots::encode() const
{
    Json object = Json::object();
    for (auto it = m_accounts.cbegin(); it != m_accounts.cend(); ++it) {
        Json slots = Json::array();
        for (const TimetableSlot &slot : it->slots)
            slots.push_back(slot._toJson());
        Json account = Json::object();
        account["slots"] = std::move(slots);
        // The records' text is parsed back so that the account embeds them as a JSON object, not
        // as a string.
        account["cloudSlots"] = json::parse(it->records.encode());
        object[json::toStdString(it.key())] = std::move(account);
    }
    return json::dump(object);
}

HeldSlots HeldSlots::decode(const QString &text)
{
    constexpr const char *what = "held saved timetables";
    const Json parsed = json::parse(text);
    HeldSlots held;
    for (const auto &[uid, value] : json::requireObject(parsed, what).items()) {
        const Json &account = json::requireObject(value, what);
        if (!account.contains("slots") || !account.contains("cloudSlots"))
            throw ModelReadError("held saved timetables: an account without \"slots\" or \"cloudSlots\"");
        HeldAccount read;
        for (const Json &slot : json::requireArray(account["slots"], what))
            read.slots.append(TimetableSlot::_fromJson(slot));
        read.records = CloudSlotRecords::decode(json::dump(account["cloudSlots"]));
        read.records.takeChanged();
        held.m_accounts.insert(json::toQString(uid), std::move(read));
    }
    return held;
}

HeldSlots HeldSlots::fromOlderList(const QList<TimetableSlot> &slots, CloudSlotRecords &records,
                                   const QSet<QString> &listed)
{
    HeldSlots held;
    for (const TimetableSlot &slot : slots) {
        const CloudSlotRecord *record = records.find(slot.id);
        if (!record || !record->unconfirmed || listed.contains(slot.id)) {
            held.hold(QString(), slot, nullptr);
            continue;
        }
        // The record is copied into the held account before forget removes it, since record points
        // into that same map.
        held.hold(record->uid, slot, record);
        records.forget(slot.id);
    }
    // Any converted slot raises the flag, so the new form gets stored.
    held.m_changed = !slots.isEmpty();
    return held;
}
