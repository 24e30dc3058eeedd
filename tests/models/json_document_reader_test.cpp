#include "json_document_reader.h"
#include "teacher.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct DocumentCase
{
    const char *name;
    const char *text;
};

void PrintTo(const DocumentCase &c, std::ostream *out)
{
    *out << c.name;
}

using JsonDocumentReading = testing::TestWithParam<DocumentCase>;

// The library's own reader is the reference for what a document holds, key order included.
TEST_P(JsonDocumentReading, ReadsWhatTheLibraryReads)
{
    const std::string text = GetParam().text;
    const Json read = json::readDocument(text);
    const Json reference = Json::parse(text);
    EXPECT_EQ(read, reference);
    EXPECT_EQ(read.dump(), reference.dump());
}

INSTANTIATE_TEST_SUITE_P(
    Json, JsonDocumentReading,
    testing::Values(
        DocumentCase{"Scalars", R"([null,true,false,0,-7,18446744073709551615,2.5,-1e-3,"x"])"},
        DocumentCase{"TopLevelScalar", R"("only a text")"},
        DocumentCase{"EmptyContainers", R"({"a":{},"b":[],"c":[{}],"d":[[]]})"},
        DocumentCase{"KeysKeepTheirOrder", R"({"z":1,"a":2,"m":3})"},
        DocumentCase{"RepeatedKeyKeepsFirstPlaceAndLastValue", R"({"a":1,"b":2,"a":3})"},
        DocumentCase{"RepeatedKeyInALargeObject",
                     R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,)"
                     R"("k2":{"nested":true},"k10":10,"k9":[9],"k11":11})"},
        DocumentCase{
            "RepeatedKeyBecomingLarge",
            R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8,"a":{"x":1},"i":9,"a":0})"},
        DocumentCase{"NestedObjectsAndArrays",
                     R"({"classes":[{"id":"c","subjectAssignments":{"s":[{"teacherId":"t",)"
                     R"("periods":2}],"r":[]}},{"id":"d"}],"school":{"dayNames":["Mo","Tu"]}})"},
        DocumentCase{"UnicodeAndEscapes",
                     R"({"n\u00e4me":"\ud83d\ude00 \"q\" \\ \n","\u0000":1})"}),
    [](const testing::TestParamInfo<DocumentCase> &info) { return std::string(info.param.name); });

TEST(JsonDocumentReader, RejectsTextThatIsNotJson)
{
    for (const char *text :
         {"", "{", "{\"a\":1,}", "[1 2]", "{\"a\" 1}", "{} x", "[1,]", "nul", "{\"a\":\"\xff\"}"})
        EXPECT_THROW(json::readDocument(text), ModelReadError) << text;
}

TEST(JsonDocumentReader, ReadsATeacherWithManyCapacitiesInOrder)
{
    constexpr int count = 50000;
    std::string text = R"([{"id":"t","name":"Ann","subjectCapacities":{)";
    for (int i = count - 1; i >= 0; --i)
        text += "\"s" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // A repeated key keeps its first place and takes the last value.
    text += R"("s7":-7}}])";

    const QList<Teacher> teachers = Teacher::listFromJson(QString::fromStdString(text));
    ASSERT_EQ(teachers.size(), 1);
    const OrderedMap<std::int64_t> &capacities = teachers[0].subjectCapacities;
    ASSERT_EQ(capacities.size(), count);
    qsizetype position = 0;
    for (const auto &[subjectId, capacity] : capacities) {
        const int expected = count - 1 - int(position);
        ASSERT_EQ(subjectId, QStringLiteral("s%1").arg(expected));
        ASSERT_EQ(capacity, expected == 7 ? -7 : expected);
        ++position;
    }
    // Written back in the same order, and read again alike.
    EXPECT_EQ(Teacher::listFromJson(Teacher::listToJson(teachers)), teachers);
}

} // namespace
