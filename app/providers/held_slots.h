#pragma once

#include "cloud_slot_records.h"

#include <timetable_slot.h>

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <utility>

// One account's saved timetables while another account is signed in, with what this machine
// knows of their cloud documents.
struct HeldAccount
{
    QList<TimetableSlot> slots;
    CloudSlotRecords records;
};

// The saved timetables of accounts other than the signed-in one, kept out of the slot list and
// away from every other account until their own account signs in again. Stored as one JSON
// object: {"<user id>": {"slots": [<local slot records>], "cloudSlots": {<CloudSlotRecords>}}}.
class HeldSlots
{
public:
    // The slot, with its record when it has one, is kept for the account. An earlier slot with
    // that id held for the account is replaced.
    void hold(const QString &uid, const TimetableSlot &slot, const CloudSlotRecord *record);
    // A record without its slot (a delete still to be sent) is kept for the account.
    void holdRecord(const QString &uid, const QString &slotId, const CloudSlotRecord &record);
    // Takes out everything held for the account.
    HeldAccount take(const QString &uid);
    bool holdsFor(const QString &uid) const { return m_accounts.contains(uid); }
    // Whether a slot of that name is held for any account.
    bool holdsSlotNamed(const QString &name) const;

    bool takeChanged() { return std::exchange(m_changed, false); }
    void markChanged() { m_changed = true; }

    QString encode() const;
    // Throws ModelReadError for text of another shape.
    static HeldSlots decode(const QString &text);
    // The older form: one list of slots, each owned by the account whose unconfirmed changes its
    // record in `records` names; those records move into the held accounts. A slot whose record
    // names none, or whose id is also in the slot list (`listed`), is kept for no account.
    static HeldSlots fromOlderList(const QList<TimetableSlot> &slots, CloudSlotRecords &records,
                                   const QSet<QString> &listed);

private:
    QMap<QString, HeldAccount> m_accounts;
    bool m_changed = false;
};
