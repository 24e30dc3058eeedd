#pragma once

#include <key_value_store.h>
#include <timetable_slot.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// Encodes a slot list as TimetableSlot::listToJson does, together with the text's JSON string
// literal for the store. A save changes one slot at most, so each slot's record is kept from the
// last call and made again only when the slot changed; a kept record counts only while its slot
// is still equal to the value it was made from, which is cheap to check because unchanged slots
// share their lists. One caller at a time.
class SlotListEncoder
{
public:
    KeyValueStore::MadeValue encode(const QList<TimetableSlot> &slots);

private:
    struct Encoded
    {
        TimetableSlot slot;
        QString record;
        // The record as it appears inside the store's string literal, without the quotes.
        QByteArray escaped;
    };
    QHash<QString, Encoded> m_kept;
};
