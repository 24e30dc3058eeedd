/*
 * Checks the models' JSON reading rules through a table of cases, each read by one model's
 * fromJson and written back, so the expected text states the full outcome, defaults and dropped
 * keys included. A null expected text instead requires a ModelReadError. Separate tests then cover
 * the text readers (fromJsonString, listFromJson), numbers at the edges of 64 bits read both as
 * truncated counts and as strict integers, capacities below one, entries without a subject and the
 * subject palette.
 */
#include "school.h"
#include "school_class.h"
#include "subject.h"
#include "teacher.h"
#include "timetable.h"
#include "user_account.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

namespace {

// Reads JSON text with one model's fromJson and writes the result back, so that a case can state
// the whole outcome of a read (defaults included) as one compact text.
using Reader = std::function<QString(const Json &)>;

// The round trip means the expected text follows toJson's own key order, not the input's:
// SchoolFull gives dayNames first yet expects it last. Any ModelReadError from fromJson leaves the
// lambda unchanged, which is what the failing cases rely on.
template <typename Model>
Reader readerOf()
{
    return [](const Json &object) { return json::dump(Model::fromJson(object).toJson()); };
}

struct ReadCase
{
    const char *name;
    Reader read;
    const char *input;
    const char *expected; // nullptr: the read must fail
};

// Each model gets cases for defaults, nulls, wrong types and, where it reads numbers, fractions
// and exponents. School rejects 5.0 and 8e0, while Teacher capacities and slot periods truncate
// toward zero, so 2.9 becomes 2 and -2.7 becomes -2.
const ReadCase readCases[] = {
    // School: every key has a default, and a decoded school has no day names unless stored.
    {"SchoolEmptyObject", readerOf<School>(), R"({})",
     R"({"name":"","timetableName":"","numberOfDays":5,"periodsPerDay":8,"dayNames":[]})"},
    {"SchoolNullsTakeDefaults", readerOf<School>(),
     R"({"name":null,"timetableName":null,"numberOfDays":null,"periodsPerDay":null,"dayNames":null})",
     R"({"name":"","timetableName":"","numberOfDays":5,"periodsPerDay":8,"dayNames":[]})"},
    {"SchoolFull", readerOf<School>(),
     R"({"dayNames":["Mo","Tu"],"name":"Hill","timetableName":"T","numberOfDays":2,"periodsPerDay":6,"extra":1})",
     R"({"name":"Hill","timetableName":"T","numberOfDays":2,"periodsPerDay":6,"dayNames":["Mo","Tu"]})"},
    {"SchoolIntegerWithFraction", readerOf<School>(), R"({"numberOfDays":5.0})", nullptr},
    {"SchoolIntegerWithExponent", readerOf<School>(), R"({"periodsPerDay":8e0})", nullptr},
    {"SchoolIntegerAsText", readerOf<School>(), R"({"numberOfDays":"5"})", nullptr},
    {"SchoolNameNotText", readerOf<School>(), R"({"name":3})", nullptr},
    {"SchoolDayNameNotText", readerOf<School>(), R"({"dayNames":["Mon",2]})", nullptr},
    {"SchoolNotAnObject", readerOf<School>(), R"([])", nullptr},
    {"SchoolIntegerBeyond64Bits", readerOf<School>(), R"({"numberOfDays":18446744073709551615})", nullptr},

    {"SubjectIdAndNameOnly", readerOf<Subject>(), R"({"id":"s1","name":"Maths"})",
     R"({"id":"s1","name":"Maths","periodsPerWeek":3,"colorIndex":0})"},
    {"SubjectWithoutId", readerOf<Subject>(), R"({"name":"Maths"})", nullptr},
    {"SubjectNullName", readerOf<Subject>(), R"({"id":"s1","name":null})", nullptr},
    {"SubjectNegativeColour", readerOf<Subject>(), R"({"id":"s","name":"n","colorIndex":-1})",
     R"({"id":"s","name":"n","periodsPerWeek":3,"colorIndex":-1})"},
    {"SubjectFractionalPeriods", readerOf<Subject>(), R"({"id":"s","name":"n","periodsPerWeek":2.5})", nullptr},

    {"TeacherMinimal", readerOf<Teacher>(), R"({"id":"t","name":"Ann"})",
     R"({"id":"t","name":"Ann","subjectIds":[],"subjectCapacities":{}})"},
    {"TeacherCapacitiesKeepOrderAndTruncate", readerOf<Teacher>(),
     R"({"id":"t","name":"Ann","subjectIds":["b","a"],"subjectCapacities":{"b":4,"a":2.9,"c":0,"d":-3}})",
     R"({"id":"t","name":"Ann","subjectIds":["b","a"],"subjectCapacities":{"b":4,"a":2,"c":0,"d":-3}})"},
    {"TeacherCapacityNotANumber", readerOf<Teacher>(),
     R"({"id":"t","name":"Ann","subjectCapacities":{"a":"4"}})", nullptr},
    {"TeacherSubjectIdsNotTexts", readerOf<Teacher>(), R"({"id":"t","name":"Ann","subjectIds":[1]})", nullptr},

    {"SlotPeriodsTruncated", readerOf<SubjectTeacherSlot>(), R"({"teacherId":"t","periods":2.7})",
     R"({"teacherId":"t","periods":2})"},
    {"SlotNegativeFractionTruncatedTowardZero", readerOf<SubjectTeacherSlot>(),
     R"({"teacherId":"t","periods":-2.7})", R"({"teacherId":"t","periods":-2})"},
    {"SlotNegativePeriodsKept", readerOf<SubjectTeacherSlot>(), R"({"teacherId":"t","periods":-1})",
     R"({"teacherId":"t","periods":-1})"},
    {"SlotWithoutPeriods", readerOf<SubjectTeacherSlot>(), R"({"teacherId":"t"})", nullptr},
    {"SlotWithoutTeacher", readerOf<SubjectTeacherSlot>(), R"({"periods":2})", nullptr},
    {"SlotHugePeriods", readerOf<SubjectTeacherSlot>(), R"({"teacherId":"t","periods":1e300})", nullptr},

    {"EntryFreeCell", readerOf<TimetableEntry>(), R"({"day":1,"period":2})",
     R"({"day":1,"period":2,"subjectId":null,"teacherId":null})"},
    {"EntryFractionalDay", readerOf<TimetableEntry>(), R"({"day":1.0,"period":2})", nullptr},
    {"EntryMissingPeriod", readerOf<TimetableEntry>(), R"({"day":1})", nullptr},
    {"EntrySubjectNotText", readerOf<TimetableEntry>(), R"({"day":0,"period":0,"subjectId":7})", nullptr},

    {"TimetableRaggedRowsKept", readerOf<ClassTimetable>(),
     R"({"classId":"c","entries":[[{"day":0,"period":0}],[]]})",
     R"({"classId":"c","entries":[[{"day":0,"period":0,"subjectId":null,"teacherId":null}],[]]})"},
    {"TimetableWithoutEntries", readerOf<ClassTimetable>(), R"({"classId":"c"})", nullptr},
    {"TimetableRowNotArray", readerOf<ClassTimetable>(), R"({"classId":"c","entries":[{}]})", nullptr},
    {"TimetableWithoutClassId", readerOf<ClassTimetable>(), R"({"entries":[]})", nullptr},

    {"AccountEmpty", readerOf<UserAccount>(), R"({})", R"({"name":null,"email":null})"},
    {"AccountNameNotText", readerOf<UserAccount>(), R"({"name":1})", nullptr},
};

// Without this, gtest would print the case as raw bytes; the name is enough to find the table row.
void PrintTo(const ReadCase &readCase, std::ostream *out)
{
    *out << readCase.name;
}

class ModelReading : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ModelReading, ReadsByTheRules)
{
    const ReadCase &c = GetParam();
    // The input is parsed by the library first, so each input must be valid JSON and the case
    // tests only fromJson, not text reading.
    const Json input = Json::parse(c.input);
    if (c.expected) {
        EXPECT_EQ(c.read(input).toStdString(), c.expected);
    } else {
        EXPECT_THROW(c.read(input), ModelReadError);
    }
}

// The generated test names come straight from the case names, so these must stay unique and made
// of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, ModelReading, testing::ValuesIn(readCases),
                         [](const testing::TestParamInfo<ReadCase> &info) { return info.param.name; });

// Only a default-constructed School gets the five weekday names; fromJson leaves dayNames empty
// unless the text stores them.
TEST(ModelReading, ConstructedSchoolHasWeekdaysButDecodedOneDoesNot)
{
    EXPECT_EQ(School().dayNames, School::defaultDayNames());
    EXPECT_EQ(School().dayNames.size(), 5);
    EXPECT_TRUE(School::fromJsonString(QStringLiteral(R"({"name":"x"})")).dayNames.isEmpty());
}

// Both text readers demand the right top level: an object for a school and an array for a list. An
// array's elements must each be an object the model accepts.
TEST(ModelReading, TextReadersRejectBadTextAndWrongTopLevel)
{
    EXPECT_THROW(School::fromJsonString(QStringLiteral("{not json")), ModelReadError);
    EXPECT_THROW(School::fromJsonString(QStringLiteral("[]")), ModelReadError);
    EXPECT_THROW(Subject::listFromJson(QStringLiteral(R"({"id":"s","name":"n"})")), ModelReadError);
    EXPECT_THROW(Subject::listFromJson(QStringLiteral("[1]")), ModelReadError);
    // One bad element fails the whole list.
    EXPECT_THROW(Subject::listFromJson(QStringLiteral(R"([{"id":"a","name":"A"},{"name":"B"}])")),
                 ModelReadError);
    // An empty array is a valid empty list, and an empty list is written as "[]", so the two
    // round-trip.
    EXPECT_TRUE(Teacher::listFromJson(QStringLiteral("[]")).isEmpty());
    EXPECT_EQ(Teacher::listToJson({}), QStringLiteral("[]"));
}

TEST(ModelReading, TextIsReadExactlyAsWritten)
{
    // A leading U+FEFF is part of a name or id, not a byte order mark to drop.
    const QString marked = QChar(0xFEFF) + QStringLiteral("Hill");
    const Subject subject{.id = marked, .name = marked};
    const QList<Subject> back = Subject::listFromJson(Subject::listToJson({subject}));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.first().id, marked);
    EXPECT_EQ(back.first().name, marked);
    EXPECT_EQ(School::fromJsonString(School{.name = marked}.toJsonString()).name, marked);

    // A NUL does not end the text: what follows it must be JSON too.
    const QString withNul = QStringLiteral(R"({"name":"a"})") + QChar(u'\0') + QStringLiteral("}{not json");
    // If reading stopped at the NUL, the leading {"name":"a"} would be accepted; the throw shows
    // the text after the NUL is read as well.
    EXPECT_THROW(School::fromJsonString(withNul), ModelReadError);
    // A NUL alone after a complete document is enough to fail, since it is not whitespace JSON
    // allows.
    EXPECT_THROW(Subject::listFromJson(QStringLiteral("[]") + QChar(u'\0')), ModelReadError);
}

TEST(ModelReading, NumberBeyondWhatJsonTextCanHoldIsTheModelsOwnReadError)
{
    // 1e400 and -1e999 lie beyond a double's range; the library's own exception must not escape in
    // place of ModelReadError.
    EXPECT_THROW(School::fromJsonString(QStringLiteral(R"({"numberOfDays":1e400})")), ModelReadError);
    EXPECT_THROW(Teacher::listFromJson(QStringLiteral(R"([{"id":"t","name":"n","subjectCapacities":{"s":-1e999}}])")),
                 ModelReadError);
}

// Numbers are read from their text: a double would round away the last digits of a large
// number and move the edges of the 64-bit range.
TEST(ModelReading, NumbersAtTheLimitsOfSixtyFourBits)
{
    constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    const struct
    {
        const char *name;
        const char *text;
        // asNumber is what a capacity or slot's periods holds, a fraction truncated toward zero;
        // asInteger is what numberOfDays holds, where any fraction or exponent is refused.
        std::optional<std::int64_t> asNumber;  // absent: refused
        std::optional<std::int64_t> asInteger; // absent: refused
    } cases[] = {
        {"Smallest", "-9223372036854775808", smallest, smallest},
        {"Largest", "9223372036854775807", largest, largest},
        {"OneBelowTheSmallest", "-9223372036854775809", std::nullopt, std::nullopt},
        {"BelowTheSmallestRoundingToIt", "-9223372036854776000", std::nullopt, std::nullopt},
        {"OneAboveTheLargest", "9223372036854775808", std::nullopt, std::nullopt},
        {"LargestWithAZeroFraction", "9223372036854775807.0", largest, std::nullopt},
        {"LargestWithAFraction", "9223372036854775807.9", largest, std::nullopt},
        {"SmallestWithAFraction", "-9223372036854775808.9", smallest, std::nullopt},
        {"AboveTheLargestWithAFraction", "9223372036854775808.0", std::nullopt, std::nullopt},
        {"BeyondDoublePrecisionWithAFraction", "9007199254740993.5", 9007199254740993, std::nullopt},
        {"NegativeBeyondDoublePrecision", "-9007199254740993.5", -9007199254740993, std::nullopt},
        {"FractionADoubleRoundsUp", "2.99999999999999999999", 2, std::nullopt},
        {"ExponentMakingTheLargest", "92233720368547758070e-1", largest, std::nullopt},
        {"ExponentMakingAnInteger", "1.5E2", 150, std::nullopt},
        {"TinyExponent", "1e-400", 0, std::nullopt},
        {"HugeExponentOfZero", "0.0e999999999999999999999", 0, std::nullopt},
        {"NegativeFractionOnly", "-0.5", 0, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The same number text goes into a teacher capacity and into a class slot's periods, so
        // both readers that truncate are held to the same result.
        const QString capacities =
            QStringLiteral(R"([{"id":"t","name":"n","subjectCapacities":{"s":%1}}])").arg(QLatin1String(c.text));
        if (c.asNumber) {
            const QList<Teacher> teachers = Teacher::listFromJson(capacities);
            ASSERT_EQ(teachers.size(), 1);
            // find gives a pointer into the ordered map, null when the key is absent; the
            // assertion stops the test before a dereference.
            const std::int64_t *capacity = teachers[0].subjectCapacities.find(QStringLiteral("s"));
            ASSERT_NE(capacity, nullptr);
            EXPECT_EQ(*capacity, *c.asNumber);
            const QString periods = QStringLiteral(R"([{"id":"c","name":"n","subjectAssignments":)"
                                                   R"({"s":[{"teacherId":"t","periods":%1}]}}])")
                                        .arg(QLatin1String(c.text));
            const QList<SchoolClass> classes = SchoolClass::listFromJson(periods);
            ASSERT_EQ(classes.size(), 1);
            const QList<SubjectTeacherSlot> *slotsOfSubject = classes[0].subjectAssignments.find(QStringLiteral("s"));
            ASSERT_NE(slotsOfSubject, nullptr);
            ASSERT_EQ(slotsOfSubject->size(), 1);
            EXPECT_EQ(slotsOfSubject->first().periods, *c.asNumber);
        } else {
            EXPECT_THROW(Teacher::listFromJson(capacities), ModelReadError);
        }
        // numberOfDays uses the strict integer reader, so 1.5E2 is refused even though its value
        // is a whole 150.
        const QString days = QStringLiteral(R"({"numberOfDays":%1})").arg(QLatin1String(c.text));
        if (c.asInteger)
            EXPECT_EQ(School::fromJsonString(days).numberOfDays, *c.asInteger);
        else
            EXPECT_THROW(School::fromJsonString(days), ModelReadError);
    }
}

// All three stored values survive reading, so writing back keeps them. capacityFor gives no limit
// for 0, for -2 and for a subject that is not stored, and 6 only for a value of one or more.
TEST(ModelReading, CapacityBelowOneIsKeptButMeansNoLimit)
{
    const Teacher teacher = Teacher::fromJson(
        Json::parse(R"({"id":"t","name":"n","subjectCapacities":{"zero":0,"neg":-2,"six":6}})"));
    EXPECT_EQ(teacher.subjectCapacities.size(), 3);
    EXPECT_EQ(teacher.capacityFor(QStringLiteral("zero")), std::nullopt);
    EXPECT_EQ(teacher.capacityFor(QStringLiteral("neg")), std::nullopt);
    EXPECT_EQ(teacher.capacityFor(QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(teacher.capacityFor(QStringLiteral("six")), 6);
}

// Whether a cell is empty depends on the subject alone: a teacher with a null subject still leaves
// the entry free, yet the teacher id is kept as read.
TEST(ModelReading, EntryWithTeacherButNoSubjectIsFree)
{
    const TimetableEntry entry =
        TimetableEntry::fromJson(Json::parse(R"({"day":0,"period":1,"subjectId":null,"teacherId":"t"})"));
    EXPECT_TRUE(entry.isEmpty());
    EXPECT_EQ(entry.teacherId, QStringLiteral("t"));
}

// The cases fit a cycle of twelve colours. 12 and -12 give the same colour as 0, and -1 and -13
// the same as 11, so a negative index wraps to a remainder from 0 to 11 instead of indexing below
// the palette.
TEST(SubjectColour, PicksThePaletteEntryByNonNegativeRemainder)
{
    const struct
    {
        std::int64_t index;
        std::uint32_t colour;
    } cases[] = {{0, 0xFF1565C0}, {5, 0xFF00838F}, {11, 0xFF283593}, {12, 0xFF1565C0},
                 {13, 0xFF2E7D32}, {-1, 0xFF283593}, {-12, 0xFF1565C0}, {-13, 0xFF283593}};
    for (const auto &c : cases) {
        const Subject subject{.id = QStringLiteral("s"), .name = QStringLiteral("n"), .colorIndex = c.index};
        EXPECT_EQ(subject.color(), c.colour) << "colorIndex " << c.index;
    }
}

} // namespace
