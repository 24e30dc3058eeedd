/*
 * Builds the store's value for a slot list as one JSON string literal holding the list's JSON
 * text, appended piece by piece to made.literal. encode walks the slots in order and looks each
 * one up by id among the records kept from the previous call. It reuses the whole record when the
 * slot is equal, and otherwise calls encodeSlot, which escapes again only the large members that
 * differ. Each record is the once-escaped head, then each large member's escaped opening and
 * twice-escaped text, then the escaped closing.
 */
#include "slot_list_encoder.h"

namespace {

// The members of a slot's record after its dates, in the record's order (that of
// TimetableSlot::_toJson): large texts, each in the record as a JSON string.
struct LargeMember
{
    // The member's JSON key; text makes its unescaped JSON text, and same tells whether two slots
    // agree on it, which decides whether an encoded text can be reused.
    const char *key;
    QByteArray (*text)(const TimetableSlot &);
    bool (*same)(const TimetableSlot &, const TimetableSlot &);
};

// memberOpenings, encodeSlot and encode all index by this position, so this order is the order of
// the members in every record.
const std::array<LargeMember, SlotListEncoder::largeMemberCount> largeMembers = {{
    {"school", [](const TimetableSlot &s) { return s.school.toJsonString().toUtf8(); },
     [](const TimetableSlot &a, const TimetableSlot &b) { return a.school == b.school; }},
    {"teachers", [](const TimetableSlot &s) { return Teacher::listToJson(s.teachers).toUtf8(); },
     [](const TimetableSlot &a, const TimetableSlot &b) { return a.teachers == b.teachers; }},
    {"subjects", [](const TimetableSlot &s) { return Subject::listToJson(s.subjects).toUtf8(); },
     [](const TimetableSlot &a, const TimetableSlot &b) { return a.subjects == b.subjects; }},
    {"classes", [](const TimetableSlot &s) { return SchoolClass::listToJson(s.classes).toUtf8(); },
     [](const TimetableSlot &a, const TimetableSlot &b) { return a.classes == b.classes; }},
    {"timetables", [](const TimetableSlot &s) { return ClassTimetable::listToUtf8(s.timetables); },
     [](const TimetableSlot &a, const TimetableSlot &b) { return a.timetables == b.timetables; }},
}};

// What stands before each large member's text in the literal: the end of the text before it
// and the member's key, escaped once as all of the record is.
const std::array<QByteArray, SlotListEncoder::largeMemberCount> memberOpenings = [] {
    std::array<QByteArray, SlotListEncoder::largeMemberCount> openings;
    for (std::size_t i = 0; i < openings.size(); ++i) {
        // For i = 0 the plain opening is ,"school":" because the head ends right after the
        // updatedAt value; each later one starts with a quote that closes the previous member's
        // string, giving ","teachers":" and so on.
        const QByteArray plain = (i == 0 ? QByteArray() : QByteArrayLiteral("\"")) + ",\"" + largeMembers[i].key + "\":\"";
        openings[i] = KeyValueStore::escapedUtf8(plain);
    }
    return openings;
}();
// The quote closes the last large member's string and the brace closes the record.
const QByteArray recordClosing = KeyValueStore::escapedUtf8("\"}");

} // namespace

SlotListEncoder::Encoded SlotListEncoder::encodeSlot(const TimetableSlot &slot, const Encoded *before)
{
    Encoded encoded;
    encoded.slot = slot;
    const QByteArray head = "{\"id\":" + KeyValueStore::literalOf(slot.id) + ",\"name\":" +
                            KeyValueStore::literalOf(slot.name) + ",\"createdAt\":" +
                            KeyValueStore::literalOf(TimetableSlot::dateText(slot.createdAt)) +
                            ",\"updatedAt\":" + KeyValueStore::literalOf(TimetableSlot::dateText(slot.updatedAt));
    // Escaped once because the head sits directly inside the store's string literal.
    encoded.head = KeyValueStore::escapedUtf8(head);
    for (std::size_t i = 0; i < largeMembers.size(); ++i) {
        // A member is taken from before only when before exists and agrees on it; with before null
        // every member is encoded afresh.
        const LargeMember &member = largeMembers[i];
        // Text inside the record's text: escaped twice.
        encoded.large[i] = before && member.same(before->slot, slot)
                               ? before->large[i]
                               : KeyValueStore::escapedUtf8(member.text(slot), 2);
    }
    return encoded;
}

KeyValueStore::MadeValue SlotListEncoder::encode(const QList<TimetableSlot> &slots)
{
    KeyValueStore::MadeValue made;
    made.literal.reserve(2 + slots.size() * qsizetype(3 + 2 * largeMemberCount));
    // The bracket and the separating commas need no escaping inside a JSON string, so they are
    // appended as they are.
    made.literal.append(QByteArrayLiteral("\"["));
    QHash<QString, Encoded> kept;
    kept.reserve(slots.size());
    for (qsizetype i = 0; i < slots.size(); ++i) {
        const TimetableSlot &slot = slots.at(i);
        // Looked up by id, so a slot that only moved in the list still finds its record.
        const auto found = m_kept.constFind(slot.id);
        const Encoded *before = found == m_kept.constEnd() ? nullptr : &*found;
        // An equal slot reuses its whole record; otherwise encodeSlot gets the earlier record, or
        // null, and reuses the members that still match.
        Encoded entry = before && before->slot == slot ? *before : encodeSlot(slot, before);
        if (i > 0)
            made.literal.append(QByteArrayLiteral(","));
        made.literal.append(entry.head);
        for (std::size_t m = 0; m < largeMemberCount; ++m) {
            made.literal.append(memberOpenings[m]);
            made.literal.append(entry.large[m]);
        }
        made.literal.append(recordClosing);
        // With two slots of the same id, both records are written, but only the later one is kept.
        kept.insert(slot.id, std::move(entry));
    }
    made.literal.append(QByteArrayLiteral("]\""));
    // Replacing the map rather than merging it drops records for slots that have left the list.
    m_kept = std::move(kept);
    return made;
}
