/*
 * Tests SchoolClass::fromJson on the current subjectAssignments form and on the older form, where
 * subjectTeachers names one teacher per subject and subjectPeriods gives that teacher's periods.
 * It covers which form wins when both keys appear, rejection of mistyped input with
 * ModelReadError, and the order of allTeacherIds.
 */
#include "school_class.h"

#include <gtest/gtest.h>

namespace {

SchoolClass readClass(const char *text)
{
    return SchoolClass::fromJson(Json::parse(text));
}

QList<SubjectTeacherSlot> slotsOf(const SchoolClass &schoolClass, const char *subjectId)
{
    // find gives a pointer; an absent subject yields an empty list so the comparisons never
    // dereference null.
    const auto *slots = schoolClass.subjectAssignments.find(QString::fromLatin1(subjectId));
    return slots ? *slots : QList<SubjectTeacherSlot>{};
}

TEST(SchoolClassReading, OlderOneTeacherFormBecomesSlots)
{
    // Subjects follow subjectTeachers as A then B. Z, which appears only in subjectPeriods, gets
    // no slot.
    const SchoolClass c = readClass(
        R"({"id":"c","name":"7A","subjectTeachers":{"A":"X","B":"Y"},"subjectPeriods":{"A":4,"Z":9}})");
    EXPECT_EQ(c.subjectAssignments.keys(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(slotsOf(c, "A"), (QList<SubjectTeacherSlot>{{QStringLiteral("X"), 4}}));
    // B has no entry in subjectPeriods, so its single slot is expected to get 3 periods.
    EXPECT_EQ(slotsOf(c, "B"), (QList<SubjectTeacherSlot>{{QStringLiteral("Y"), 3}}));
}

TEST(SchoolClassReading, WhichKeyWins)
{
    const struct
    {
        const char *name;
        const char *input;
        QStringList subjects;
    } cases[] = {
        {"current form wins over older", R"({"id":"c","name":"n","subjectAssignments":{"N":[{"teacherId":"t","periods":1}]},"subjectTeachers":{"O":"t"}})",
         {QStringLiteral("N")}},
        {"null current form falls back", R"({"id":"c","name":"n","subjectAssignments":null,"subjectTeachers":{"O":"t"}})",
         {QStringLiteral("O")}},
        {"older periods without teachers ignored", R"({"id":"c","name":"n","subjectPeriods":{"O":2}})", {}},
        {"none of the keys", R"({"id":"c","name":"n"})", {}},
        {"keys keep stored order", R"({"id":"c","name":"n","subjectAssignments":{"z":[],"a":[],"m":[]}})",
         {QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("m")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readClass(c.input).subjectAssignments.keys(), c.subjects) << c.name;
}

TEST(SchoolClassReading, RejectsMistypedAssignments)
{
    // In order: assignments as an array, a slot list as an object, a slot without periods, a
    // teacher given as a number, the older form as an array, periods as text, periods as an array,
    // and a missing id.
    const char *bad[] = {
        R"({"id":"c","name":"n","subjectAssignments":[]})",
        R"({"id":"c","name":"n","subjectAssignments":{"A":{}}})",
        R"({"id":"c","name":"n","subjectAssignments":{"A":[{"teacherId":"t"}]}})",
        R"({"id":"c","name":"n","subjectTeachers":{"A":5}})",
        R"({"id":"c","name":"n","subjectTeachers":["A"]})",
        R"({"id":"c","name":"n","subjectTeachers":{"A":"t"},"subjectPeriods":{"A":"4"}})",
        R"({"id":"c","name":"n","subjectTeachers":{"A":"t"},"subjectPeriods":[4]})",
        R"({"name":"n"})",
    };
    for (const char *input : bad)
        EXPECT_THROW(readClass(input), ModelReadError) << input;
}

TEST(SchoolClassReading, OlderPeriodsMayBeFractional)
{
    const SchoolClass c =
        readClass(R"({"id":"c","name":"n","subjectTeachers":{"A":"t"},"subjectPeriods":{"A":2.9},"x":1})");
    EXPECT_EQ(slotsOf(c, "A"), (QList<SubjectTeacherSlot>{{QStringLiteral("t"), 2}}));
}

TEST(SchoolClassTeachers, AllTeacherIdsInOrderOfFirstAppearance)
{
    const SchoolClass c{.id = QStringLiteral("c"),
                        .name = QStringLiteral("n"),
                        .subjectAssignments = {
                            {QStringLiteral("s1"), {{QStringLiteral("b"), 1}, {QStringLiteral("a"), 2}}},
                            {QStringLiteral("s2"), {{QStringLiteral("a"), 1}, {QStringLiteral("c"), 0}}},
                        }};
    // b and a come from s1, and then only c is new in s2. The repeated a is listed once, and c
    // counts even with zero periods.
    EXPECT_EQ(c.allTeacherIds(), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    // A class with no assignment keys has no teachers.
    EXPECT_TRUE(readClass(R"({"id":"c","name":"n"})").allTeacherIds().isEmpty());
}

} // namespace
