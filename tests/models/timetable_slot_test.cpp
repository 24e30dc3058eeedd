/*
 * Tests TimetableSlot's date text, its local record form and its cloud document form. Dates are
 * written as local time with milliseconds and must read back to the same moment across several
 * time zones. In the local record every field is a JSON string, while the cloud document is a
 * variant map without the id. The tolerant list reader skips and counts unreadable records, and
 * further tests cover copyWith and the 365-day age check. LocalZone changes the process time zone
 * for one scope, so the code under test converts through that zone.
 */
#include "timetable_slot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Sets the process's local time zone for the life of the object.
class LocalZone
{
public:
    explicit LocalZone(const char *zone)
    {
        // The previous value is copied into a std::string because a later setenv may overwrite the
        // memory getenv pointed to.
        if (const char *previous = std::getenv("TZ"))
            m_previous = previous;
        setenv("TZ", zone, 1);
        // tzset makes the C library reread TZ; without it, local-time conversions would keep the
        // old zone.
        tzset();
    }
    // The destructor puts back the earlier TZ, or removes it if none was set, so later tests run
    // in the original zone.
    ~LocalZone()
    {
        if (m_previous)
            setenv("TZ", m_previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Copying is deleted, so no two objects restore the same zone twice.
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

private:
    std::optional<std::string> m_previous;
};

// Both dates are built in local time, in whatever zone the process has.
const QDateTime created(QDate(2025, 3, 7), QTime(14, 5, 9, 123));
const QDateTime updated(QDate(2025, 4, 1), QTime(8, 0, 0, 5));

TimetableSlot sampleSlot()
{
    return TimetableSlot{
        .id = QStringLiteral("slot-1"),
        .name = QStringLiteral("Hill School"),
        .createdAt = created,
        .updatedAt = updated,
        .school = School{.name = QStringLiteral("Hill School")},
        .classes = {SchoolClass{.id = QStringLiteral("c"), .name = QStringLiteral("7A"),
                                .subjectAssignments = {{QStringLiteral("s"), {{QStringLiteral("t"), 2}}}}}},
        .subjects = {Subject{.id = QStringLiteral("s"), .name = QStringLiteral("Maths")}},
        .teachers = {Teacher{.id = QStringLiteral("t"), .name = QStringLiteral("Ann")}},
        .timetables = {ClassTimetable{.classId = QStringLiteral("c"),
                                      .entries = {{TimetableEntry{.day = 0, .period = 0}}}}},
    };
}

TEST(SlotDates, WritesLocalTimeWithMillisecondsAndNoZone)
{
    // Milliseconds are always three digits and no zone suffix follows.
    EXPECT_EQ(TimetableSlot::dateText(created), QStringLiteral("2025-03-07T14:05:09.123"));
    EXPECT_EQ(TimetableSlot::dateText(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))),
              QStringLiteral("2025-01-02T03:04:05.000"));
}

TEST(SlotDates, ReadsIsoTextAndRejectsOtherText)
{
    EXPECT_EQ(TimetableSlot::parseDateText(QStringLiteral("2025-03-07T14:05:09.123")), created);
    // Digits beyond the milliseconds are dropped, leaving 123.
    EXPECT_EQ(TimetableSlot::parseDateText(QStringLiteral("2025-03-07T14:05:09.123456")).time().msec(), 123);
    // A trailing Z reads as that moment in UTC.
    EXPECT_EQ(TimetableSlot::parseDateText(QStringLiteral("2025-03-07T14:05:09Z")),
              QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9), Qt::UTC));
    // Empty text, a word, month 13 and a day-first date must each throw ModelReadError.
    for (const char *bad : {"", "yesterday", "2025-13-07T14:05:09.123", "07.03.2025"})
        EXPECT_THROW(TimetableSlot::parseDateText(QString::fromLatin1(bad)), ModelReadError) << bad;
}

TEST(SlotDates, EveryWrittenDateReadsBackToTheSameMoment)
{
    // The zones range from far east of UTC to far west, and two of them have daylight saving
    // changes.
    const char *zones[] = {"UTC", "Europe/Berlin", "Pacific/Kiritimati", "America/New_York", "Pacific/Pago_Pago"};
    // The year limits are written in UTC. 9999-12-31T23:59:59.999-05:00 is already 04:59:59.999
    // UTC in year 10000, and the +05:00 case falls on the last day of year 0. 00:30Z and 01:30Z on
    // 2025-10-26 both show 02:30 on Berlin clocks, so local text alone cannot tell them apart.
    // Likewise 05:30Z on 2025-11-02 is the first 01:30 in New York.
    const struct
    {
        const char *name;
        const char *moment;
    } moments[] = {
        {"LastMillisecondOfYear9999", "9999-12-31T23:59:59.999Z"},
        {"FirstMomentOfYear1", "0001-01-01T00:00:00.000Z"},
        {"BeyondYear9999InUtc", "9999-12-31T23:59:59.999-05:00"},
        {"BeforeYear1InUtc", "0001-01-01T00:00:00.000+05:00"},
        {"FirstPassOfTheHourRepeatedInBerlin", "2025-10-26T00:30:00.000Z"},
        {"SecondPassOfTheHourRepeatedInBerlin", "2025-10-26T01:30:00.000Z"},
        {"FirstPassOfTheHourRepeatedInNewYork", "2025-11-02T05:30:00.000Z"},
        {"Ordinary", "2025-03-07T14:05:09.123Z"},
    };
    for (const char *zone : zones) {
        const LocalZone local(zone);
        for (const auto &m : moments) {
            SCOPED_TRACE(std::string(zone) + " " + m.name);
            const QDateTime moment = TimetableSlot::parseDateText(QString::fromLatin1(m.moment));
            ASSERT_TRUE(moment.isValid());
            const QString text = TimetableSlot::dateText(moment);
            // Moments are compared as epoch milliseconds, not QDateTime equality, so only the
            // instant has to match and not its time spec.
            EXPECT_EQ(TimetableSlot::parseDateText(text).toMSecsSinceEpoch(), moment.toMSecsSinceEpoch())
                << text.toStdString();

            // A stored list holding it reads back, in the local record and the cloud document.
            TimetableSlot slot = sampleSlot();
            slot.createdAt = moment;
            slot.updatedAt = moment;
            // One path covers the local list form; the fromFirestore line below covers the cloud
            // document form.
            const QList<TimetableSlot> back = TimetableSlot::listFromJson(TimetableSlot::listToJson({slot}));
            ASSERT_EQ(back.size(), 1);
            EXPECT_EQ(back[0].updatedAt.toMSecsSinceEpoch(), moment.toMSecsSinceEpoch());
            EXPECT_EQ(TimetableSlot::fromFirestore(slot.id, slot.toFirestore()).createdAt.toMSecsSinceEpoch(),
                      moment.toMSecsSinceEpoch());
        }
    }
    // A moment whose local text reads back keeps the local form without a zone.
    const LocalZone berlin("Europe/Berlin");
    // In March Berlin is one hour ahead, so 13:05:09.123Z becomes 14:05:09.123 local.
    EXPECT_EQ(TimetableSlot::dateText(TimetableSlot::parseDateText(QStringLiteral("2025-03-07T13:05:09.123Z"))),
              QStringLiteral("2025-03-07T14:05:09.123"));
}

TEST(SlotRecord, LocalRecordHoldsDataFieldsAsJsonText)
{
    const Json record = sampleSlot()._toJson();
    std::vector<std::string> keys;
    for (const auto &[key, value] : record.items()) {
        keys.push_back(key);
        // Each value, the nested school and lists included, is stored as a JSON string.
        EXPECT_TRUE(value.is_string()) << key;
    }
    // The key order is fixed, and teachers come before subjects and classes.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "createdAt", "updatedAt", "school", "teachers",
                                               "subjects", "classes", "timetables"}));
    EXPECT_EQ(record["createdAt"], "2025-03-07T14:05:09.123");
    // The text is compact, and an empty subjectIds list and an empty capacity map are still
    // written, as [] and {}.
    EXPECT_EQ(record["teachers"], R"([{"id":"t","name":"Ann","subjectIds":[],"subjectCapacities":{}}])");
}

TEST(SlotRecord, LocalListAndCloudDocumentReadBackEqual)
{
    const TimetableSlot slot = sampleSlot();
    EXPECT_EQ(TimetableSlot::listFromJson(TimetableSlot::listToJson({slot, slot})), (QList<TimetableSlot>{slot, slot}));

    const QVariantMap document = slot.toFirestore();
    EXPECT_FALSE(document.contains(QStringLiteral("id")));
    // The document has eight fields, all but the id, which fromFirestore takes as its own
    // argument.
    EXPECT_EQ(document.size(), 8);
    EXPECT_EQ(TimetableSlot::fromFirestore(QStringLiteral("slot-1"), document), slot);
}

TEST(SlotRecord, MissingNameReadsAsUntitled)
{
    Json record = sampleSlot()._toJson();
    record.erase("name");
    EXPECT_EQ(TimetableSlot::_fromJson(record).name, QStringLiteral("Untitled"));
    // A null name reads as "Untitled", the same as a missing one.
    record["name"] = nullptr;
    EXPECT_EQ(TimetableSlot::_fromJson(record).name, QStringLiteral("Untitled"));

    QVariantMap document = sampleSlot().toFirestore();
    document.remove(QStringLiteral("name"));
    EXPECT_EQ(TimetableSlot::fromFirestore(QStringLiteral("x"), document).name, QStringLiteral("Untitled"));
}

TEST(SlotRecord, UnreadableRecords)
{
    const struct
    {
        const char *name;
        const char *key;
        Json value; // null Json with erase=true removes the key
        bool erase;
    } cases[] = {
        {"missing id", "id", nullptr, true},
        {"missing school", "school", nullptr, true},
        {"null timetables", "timetables", nullptr, false},
        {"invalid createdAt", "createdAt", "not a date", false},
        {"nested object instead of text", "school", Json::object(), false},
        {"name not text", "name", 5, false},
        {"data text the reader rejects", "subjects", R"([{"name":"no id"}])", false},
        {"data text not JSON", "classes", "[", false},
        {"data text nested too deeply", "school",
         R"({"name":"x","extra":)" + std::string(100000, '[') + std::string(100000, ']') + "}", false},
    };
    for (const auto &c : cases) {
        Json record = sampleSlot()._toJson();
        if (c.erase)
            record.erase(c.key);
        else
            record[c.key] = c.value;
        EXPECT_THROW(TimetableSlot::_fromJson(record), ModelReadError) << c.name;

        // One unreadable element makes the whole list unreadable; read as far as it can be, the
        // list keeps the other records.
        Json other = sampleSlot()._toJson();
        other["id"] = "slot-2";
        // The broken record sits between two readable ones, slot-1 and slot-2.
        Json list = Json::array({sampleSlot()._toJson(), record, other});
        // The strict reader fails the whole list on one bad record.
        EXPECT_THROW(TimetableSlot::listFromJson(json::dump(list)), ModelReadError) << c.name;
        // The tolerant reader keeps the readable records in order and counts the one it skipped.
        const TimetableSlot::ReadableList readable = TimetableSlot::readableListFromJson(json::dump(list));
        EXPECT_EQ(readable.unreadable, 1) << c.name;
        ASSERT_EQ(readable.slots.size(), 2) << c.name;
        EXPECT_EQ(readable.slots[0], sampleSlot()) << c.name;
        EXPECT_EQ(readable.slots[1].id, QStringLiteral("slot-2")) << c.name;
    }
    // Even the tolerant reader throws when the text is not an array at the top, is unclosed, or is
    // a bare number.
    for (const char *text : {"{}", "[", "1"})
        EXPECT_THROW(TimetableSlot::readableListFromJson(QString::fromLatin1(text)), ModelReadError) << text;
    EXPECT_THROW(TimetableSlot::listFromJson(QStringLiteral("{}")), ModelReadError);
    // The strict reader also rejects an element that is not an object.
    EXPECT_THROW(TimetableSlot::listFromJson(QStringLiteral("[1]")), ModelReadError);
}

TEST(SlotRecord, ARecordTheJsonReaderRefusesCostsOnlyThatRecordOfTheList)
{
    const struct
    {
        const char *name;
        std::string member; // put into the record's text as its first member
    } cases[] = {
        {"nested deeper than the reader allows", R"("extra":)" + std::string(300, '[') + std::string(300, ']')},
        {"a number beyond the range of a double", R"("extra":1e999)"},
        {"a lone surrogate escape", R"("extra":"\ud800")"},
    };
    Json other = sampleSlot()._toJson();
    other["id"] = "slot-2";
    const std::string good = json::dump(sampleSlot()._toJson()).toStdString();
    const std::string bad = json::dump(other).toStdString();
    for (const auto &c : cases) {
        // The bad member replaces the opening brace of slot-2's text, so it comes first in the
        // record and the JSON reader meets it before anything else.
        const std::string record = "{" + c.member + "," + bad.substr(1);
        // The third record is slot-1's text with a second "id" of slot-3 appended, and it is
        // expected to read with id slot-3. Extra whitespace around the commas must not matter.
        const std::string text = "[" + good + ",\n " + record + " , " + good.substr(0, good.size() - 1) +
                                 R"(,"id":"slot-3"})" + "]";
        const TimetableSlot::ReadableList readable = TimetableSlot::readableListFromJson(QString::fromStdString(text));
        EXPECT_EQ(readable.unreadable, 1) << c.name;
        ASSERT_EQ(readable.slots.size(), 2) << c.name;
        EXPECT_EQ(readable.slots[0], sampleSlot()) << c.name;
        EXPECT_EQ(readable.slots[1].id, QStringLiteral("slot-3")) << c.name;
    }
    // A list whose own brackets do not close is unreadable as a whole.
    for (const char *text : {R"([{"id":"a"},{"id":)", R"([{"id":"a"}},)", R"([{"id":"a"},])", R"([{"id":"a"}] x)"})
        EXPECT_THROW(TimetableSlot::readableListFromJson(QString::fromLatin1(text)), ModelReadError) << text;
}

TEST(SlotRecord, CloudDocumentWithForeignFieldsStillReads)
{
    QVariantMap document = sampleSlot().toFirestore();
    // A field the slot does not know, holding a date value, is ignored.
    document.insert(QStringLiteral("stamp"), QDateTime::currentDateTimeUtc());
    EXPECT_EQ(TimetableSlot::fromFirestore(QStringLiteral("slot-1"), document), sampleSlot());

    // A createdAt held as an integer instead of text is rejected.
    document.insert(QStringLiteral("createdAt"), qint64(5));
    EXPECT_THROW(TimetableSlot::fromFirestore(QStringLiteral("slot-1"), document), ModelReadError);
}

TEST(SlotRecord, CopyWithKeepsIdentityAndReplacesData)
{
    const TimetableSlot slot = sampleSlot();
    const QDateTime later = updated.addDays(3);
    // The copy keeps id, name and createdAt, and takes the new school and updatedAt. It is
    // expected to hold no classes while the source keeps its one.
    const TimetableSlot copy = slot.copyWith({}, School{.name = QStringLiteral("Other")}, {}, {}, {}, later);
    EXPECT_EQ(copy.id, slot.id);
    EXPECT_EQ(copy.name, slot.name);
    EXPECT_EQ(copy.createdAt, slot.createdAt);
    EXPECT_EQ(copy.updatedAt, later);
    EXPECT_EQ(copy.school.name, QStringLiteral("Other"));
    EXPECT_EQ(copy.classCount(), 0);
    EXPECT_EQ(slot.classCount(), 1);
}

TEST(SlotAge, CountsWholeDaysOfTwentyFourHours)
{
    // A fixed now makes each case exact.
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0));
    const struct
    {
        const char *name;
        QDateTime createdAt;
        bool older;
    } cases[] = {
        {"364 days 23 hours", now.addDays(-365).addSecs(3600), false},
        {"exactly 365 days", now.addDays(-365), true},
        {"two years", now.addYears(-2), true},
        {"in the future", now.addDays(400), false},
    };
    for (const auto &c : cases) {
        TimetableSlot slot = sampleSlot();
        slot.createdAt = c.createdAt;
        EXPECT_EQ(slot.isOlderThan365DaysAt(now), c.older) << c.name;
    }

    TimetableSlot recent = sampleSlot();
    // Against the real clock, an hour short of 365 days and a minute past it give margins that a
    // slow test run cannot cross.
    recent.createdAt = QDateTime::currentDateTime().addDays(-365).addSecs(3600);
    EXPECT_FALSE(recent.isOlderThan365Days());
    recent.createdAt = QDateTime::currentDateTime().addDays(-365).addSecs(-60);
    EXPECT_TRUE(recent.isOlderThan365Days());
}

} // namespace
