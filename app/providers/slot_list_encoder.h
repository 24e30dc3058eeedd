#pragma once

#include <key_value_store.h>
#include <timetable_slot.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <array>

// Encodes a slot list for the store as the JSON string literal of TimetableSlot::listToJson's
// text, in pieces that the store writes one after another. The list of five large saved
// timetables is tens of megabytes, and a save changes a few members of one slot at most: each
// slot's large members (its school, teachers, subjects, classes and timetables) are kept encoded
// from the last call and encoded again only when they changed, and nothing is joined into one
// buffer. A kept piece counts only while its part of the slot is still equal to the value it was
// made from, which is cheap to check because unchanged parts share their data. One caller at a
// time.
class SlotListEncoder
{
public:
    KeyValueStore::MadeValue encode(const QList<TimetableSlot> &slots);

    static constexpr std::size_t largeMemberCount = 5;

private:
    struct Encoded
    {
        TimetableSlot slot;
        // The record's members up to its dates, and each large member's text, as they stand
        // inside the store's literal.
        QByteArray head;
        std::array<QByteArray, largeMemberCount> large;
    };
    static Encoded encodeSlot(const TimetableSlot &slot, const Encoded *before);

    QHash<QString, Encoded> m_kept;
};
