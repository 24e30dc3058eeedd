/*
 * Checks that each model type writes itself to JSON and reads back as an equal object. The second
 * write must also give exactly the text of the first. It also pins the compact text form with keys
 * in field order, confirms that lists keep their element order, and checks that values arriving as
 * variants keep integers apart from doubles.
 */
#include "school.h"
#include "school_class.h"
#include "subject.h"
#include "teacher.h"
#include "timetable.h"
#include "user_account.h"

#include <gtest/gtest.h>

namespace {

// Writing, decoding and writing again must give an equal object and the same text.
template <typename Model>
void expectRoundTrip(const Model &original)
{
    // This first dump is the reference text. Comparing the second dump against it catches a field
    // that decodes to an equal object but writes differently, such as a map whose keys come back
    // reordered.
    const QString text = json::dump(original.toJson());
    const Model decoded = Model::fromJson(json::parse(text));
    EXPECT_EQ(decoded, original);
    EXPECT_EQ(json::dump(decoded.toJson()), text);
}

// Holds non-ASCII letters, double quotes, a backslash, a newline and a tab, so each string field
// given it goes through escaping on write and unescaping on read.
const QString awkwardText = QStringLiteral("Ünïcødé \"quoted\" back\\slash\nnew line\ttab");

TEST(ModelRoundTrip, EveryModelReadsBackEqualWithTheSameText)
{
    expectRoundTrip(School{.name = awkwardText, .timetableName = QStringLiteral("Term 1"), .numberOfDays = 6,
                           .periodsPerDay = 9, .dayNames = {QStringLiteral("Mo"), awkwardText}});
    // A negative periodsPerWeek and a colorIndex of 40 are expected to come back unchanged.
    expectRoundTrip(Subject{.id = QStringLiteral("s"), .name = awkwardText, .periodsPerWeek = -4, .colorIndex = 40});
    // The ids are given as z before a, so any sorting of the list or of the capacity map would
    // fail the text comparison.
    expectRoundTrip(Teacher{.id = QStringLiteral("t"), .name = QStringLiteral("Ann"),
                            .subjectIds = {QStringLiteral("z"), QStringLiteral("a")},
                            .subjectCapacities = {{QStringLiteral("z"), 5}, {QStringLiteral("a"), 0}}});
    // Subject z has two slots, one with zero periods, and subject a has an empty slot list; both
    // shapes must survive the round trip.
    expectRoundTrip(SchoolClass{
        .id = QStringLiteral("c"),
        .name = QStringLiteral("7A"),
        .subjectAssignments = {{QStringLiteral("z"), {{QStringLiteral("t1"), 3}, {QStringLiteral("t2"), 0}}},
                               {QStringLiteral("a"), {}}}});
    expectRoundTrip(TimetableEntry{.day = 2, .period = 3, .subjectId = QStringLiteral("s"),
                                   .teacherId = QStringLiteral("t")});
    // An empty subjectId next to a set teacherId must read back equal.
    expectRoundTrip(TimetableEntry{.day = 0, .period = 0, .subjectId = {}, .teacherId = QStringLiteral("t")});
    // The second day holds no entries, so an empty inner list must be kept rather than dropped.
    expectRoundTrip(ClassTimetable{
        .classId = QStringLiteral("c"),
        .entries = {{TimetableEntry{.day = 0, .period = 0}, TimetableEntry{.day = 0, .period = 1}}, {}}});
    expectRoundTrip(UserAccount{.name = QStringLiteral(""), .email = QStringLiteral("a@b.c")});
    // A default-constructed account must also round-trip.
    expectRoundTrip(UserAccount{});
}

TEST(ModelRoundTrip, WritesCompactTextWithKeysInFieldOrder)
{
    const Teacher teacher{.id = QStringLiteral("t"), .name = QStringLiteral("Ann"),
                          .subjectIds = {QStringLiteral("m")},
                          .subjectCapacities = {{QStringLiteral("z"), 2}, {QStringLiteral("b"), 1}}};
    // No spaces anywhere, and the capacities stay in insertion order z then b rather than sorted.
    EXPECT_EQ(Teacher::listToJson({teacher}).toStdString(),
              R"([{"id":"t","name":"Ann","subjectIds":["m"],"subjectCapacities":{"z":2,"b":1}}])");

    const TimetableEntry free{.day = 1, .period = 4};
    // An entry built with only day and period writes subjectId and teacherId as explicit nulls
    // instead of leaving the keys out.
    EXPECT_EQ(json::dump(free.toJson()).toStdString(), R"({"day":1,"period":4,"subjectId":null,"teacherId":null})");

    // A default School writes 5 days, 8 periods and five weekday names; the two raw literals join
    // into one expected string.
    EXPECT_EQ(School().toJsonString().toStdString(),
              R"({"name":"","timetableName":"","numberOfDays":5,"periodsPerDay":8,)"
              R"("dayNames":["Monday","Tuesday","Wednesday","Thursday","Friday"]})");
}

TEST(ModelRoundTrip, ListsKeepTheirOrder)
{
    const QList<Subject> subjects{{.id = QStringLiteral("b"), .name = QStringLiteral("B")},
                                  {.id = QStringLiteral("a"), .name = QStringLiteral("A")}};
    // listFromJson reads text, while listFromJsonList below takes an already parsed value; both
    // must give b before a.
    EXPECT_EQ(Subject::listFromJson(Subject::listToJson(subjects)), subjects);
    EXPECT_EQ(Subject::listFromJsonList(json::parse(Subject::listToJson(subjects))), subjects);
}

TEST(ModelRoundTrip, VariantValuesKeepIntegersApartFromDoubles)
{
    // Cloud documents arrive as variants; an integer must stay an integer for the integer rules.
    const QVariantMap map{{QStringLiteral("id"), QStringLiteral("s")},
                          {QStringLiteral("name"), QStringLiteral("n")},
                          {QStringLiteral("periodsPerWeek"), qint64(4)}};
    EXPECT_EQ(Subject::fromJson(json::fromVariant(map)).periodsPerWeek, 4);

    const QVariantMap fractional{{QStringLiteral("id"), QStringLiteral("s")},
                                 {QStringLiteral("name"), QStringLiteral("n")},
                                 {QStringLiteral("periodsPerWeek"), 4.0}};
    // A double is rejected with ModelReadError even though 4.0 has no fraction.
    EXPECT_THROW(Subject::fromJson(json::fromVariant(fractional)), ModelReadError);
}

} // namespace
