#include "school_fixture.h"

#include <slot_list_encoder.h>

#include <key_value_store.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "await_task.h"

namespace {

QByteArray joined(const QList<QByteArray> &pieces)
{
    QByteArray all;
    for (const QByteArray &piece : pieces)
        all += piece;
    return all;
}

// The literal the store writes for the list's text when it is given the text itself.
QByteArray literalOfList(const QList<TimetableSlot> &slots)
{
    return KeyValueStore::literalOf(TimetableSlot::listToJson(slots));
}

// Texts that every level of escaping treats differently: quotes, backslashes, control
// characters, a leading U+FEFF, and characters outside ASCII and outside the BMP.
const QString awkward = QStringLiteral("\uFEFF\"Sch\\ool\"\n\t\x01\x1f/\u00e9\u2028\U0001F600 end\x7f");

class SlotListEncoderTest : public SchoolFixture
{
protected:
    static TimetableSlot awkwardSlot(const QString &id)
    {
        TimetableSlot slot = schoolSlot();
        slot.id = id + awkward;
        slot.name = awkward;
        slot.school.name = awkward;
        slot.subjects[0].name = awkward;
        slot.teachers[1].name = QStringLiteral("B\\\"ob\r");
        slot.classes[2].name = QStringLiteral("\x02\x03\\u0041");
        return slot;
    }
};

// Each step changes the list as a save might; after every step the pieces must read as exactly
// the text the list would have if it were encoded whole, whichever parts were kept.
TEST_F(SlotListEncoderTest, PiecesAreTheLiteralOfTheWholeListAfterEveryKindOfChange)
{
    using Step = std::function<void(QList<TimetableSlot> &)>;
    const struct
    {
        const char *name;
        Step change;
    } steps[] = {
        {"first encoding", [](QList<TimetableSlot> &) {}},
        {"nothing changed", [](QList<TimetableSlot> &) {}},
        {"only a date", [](QList<TimetableSlot> &l) { l[0].updatedAt = l[0].updatedAt.addSecs(90); }},
        {"the name", [](QList<TimetableSlot> &l) { l[1].name = QStringLiteral("Renamed \"x\""); }},
        {"the school", [](QList<TimetableSlot> &l) { l[0].school.numberOfDays = 6; }},
        {"a teacher", [](QList<TimetableSlot> &l) { l[1].teachers[0].name = awkward + awkward; }},
        {"a subject", [](QList<TimetableSlot> &l) { l[0].subjects.removeLast(); }},
        {"a class", [](QList<TimetableSlot> &l) { l[2].classes[0].name = QStringLiteral("\\\\"); }},
        {"the timetables", [](QList<TimetableSlot> &l) { l[0].timetables.removeFirst(); }},
        {"every part at once", [](QList<TimetableSlot> &l) {
             l[2] = awkwardSlot(QStringLiteral("again"));
         }},
        {"order", [](QList<TimetableSlot> &l) { l.swapItemsAt(0, 2); }},
        {"a slot removed", [](QList<TimetableSlot> &l) { l.removeAt(1); }},
        {"a new slot in front", [](QList<TimetableSlot> &l) { l.prepend(awkwardSlot(QStringLiteral("new"))); }},
        {"a slot's id", [](QList<TimetableSlot> &l) { l[1].id = QStringLiteral("other id"); }},
        {"no slots", [](QList<TimetableSlot> &l) { l.clear(); }},
        {"one slot again", [](QList<TimetableSlot> &l) { l.append(schoolSlot()); }},
    };

    QList<TimetableSlot> slots{schoolSlot(), awkwardSlot(QStringLiteral("a")), awkwardSlot(QStringLiteral("b"))};
    SlotListEncoder encoder;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change(slots);
        const KeyValueStore::MadeValue made = encoder.encode(slots);
        EXPECT_EQ(joined(made.literal), literalOfList(slots));
    }
}

// The store writes the pieces as the file's text: the same bytes as for the list's text given
// whole, and the value reads back as that text, from the store and from the file.
TEST_F(SlotListEncoderTest, StoreFileIsByteForByteTheSameAsForTheWholeText)
{
    const QList<TimetableSlot> slots{awkwardSlot(QStringLiteral("a")), schoolSlot()};
    const QString text = TimetableSlot::listToJson(slots);
    QTemporaryDir dir;
    const QString wholePath = dir.filePath(QStringLiteral("whole.json"));
    const QString piecesPath = dir.filePath(QStringLiteral("pieces.json"));
    {
        KeyValueStore whole(wholePath);
        awaitTask(whole.setStrings({{QStringLiteral("activeSlotId"), slots.first().id}, {QStringLiteral("slots"), text}}));
    }
    {
        KeyValueStore pieces(piecesPath);
        auto encoder = std::make_shared<SlotListEncoder>();
        awaitTask(pieces.write({KeyValueStore::Change::set(QStringLiteral("activeSlotId"), slots.first().id),
                                KeyValueStore::Change::make(QStringLiteral("slots"), [encoder, slots] {
                                    return encoder->encode(slots);
                                })}));
        EXPECT_EQ(pieces.getString(QStringLiteral("slots")), text);
    }
    const auto bytes = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    };
    EXPECT_EQ(bytes(piecesPath), bytes(wholePath));
    EXPECT_EQ(KeyValueStore(piecesPath).getString(QStringLiteral("slots")), text);
}

} // namespace
