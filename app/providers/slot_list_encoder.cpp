#include "slot_list_encoder.h"

KeyValueStore::MadeValue SlotListEncoder::encode(const QList<TimetableSlot> &slots)
{
    qsizetype textSize = 2 + slots.size();
    qsizetype literalSize = 4 + slots.size();
    QList<Encoded> inOrder;
    inOrder.reserve(slots.size());
    for (const TimetableSlot &slot : slots) {
        const auto kept = m_kept.constFind(slot.id);
        Encoded entry;
        if (kept != m_kept.constEnd() && kept->slot == slot) {
            entry = *kept;
        } else {
            entry.slot = slot;
            entry.record = json::dump(slot._toJson());
            // Escaping works byte by byte, so the literal of the list is the records' escaped
            // texts joined; only the quotes around it are the list's own.
            const QByteArray literal = KeyValueStore::literalOf(entry.record);
            entry.escaped = literal.sliced(1, literal.size() - 2);
        }
        textSize += entry.record.size();
        literalSize += entry.escaped.size();
        inOrder.append(std::move(entry));
    }

    KeyValueStore::MadeValue made;
    made.value.reserve(textSize);
    made.literal.reserve(literalSize);
    made.value += QLatin1Char('[');
    made.literal += "\"[";
    for (qsizetype i = 0; i < inOrder.size(); ++i) {
        if (i > 0) {
            made.value += QLatin1Char(',');
            made.literal += ',';
        }
        made.value += inOrder.at(i).record;
        made.literal += inOrder.at(i).escaped;
    }
    made.value += QLatin1Char(']');
    made.literal += "]\"";
    m_kept.clear();
    for (Encoded &entry : inOrder)
        m_kept.insert(entry.slot.id, std::move(entry));
    return made;
}
