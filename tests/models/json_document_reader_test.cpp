#include "json_document_reader.h"
#include "school.h"
#include "teacher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string>

namespace {

// Every allocation of this test program is counted, so that a test can compare the work two
// reads do without timing them.
std::atomic<std::size_t> g_allocations{0};

} // namespace

void *operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void *memory) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

// `depth` levels of one shape: text before the inner value, the innermost value, text after it.
std::string nested(std::size_t depth, const std::string &open, const std::string &inner, const std::string &close)
{
    std::string text;
    text.reserve(depth * (open.size() + close.size()) + inner.size());
    for (std::size_t i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (std::size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

struct Shape
{
    const char *name;
    const char *open;
    const char *close;
};

// Objects, arrays, and objects with a member after the nested one.
const Shape nestingShapes[] = {
    {"Objects", R"({"a":)", "}"},
    {"Arrays", "[", "]"},
    {"ObjectsWithAMemberAfter", R"({"a":)", R"(,"b":1})"},
    {"ObjectsInArrays", R"([{"a":)", "}]"},
};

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

TEST(JsonDocumentReader, RefusesDeepNestingWithAClearErrorAndReadsUpToTheLimit)
{
    for (const Shape &shape : nestingShapes) {
        SCOPED_TRACE(shape.name);
        // What a real document needs is read; one level more is refused.
        const std::size_t objectLevels = std::string(shape.open).starts_with("[{") ? 2 : 1;
        const std::size_t deepest = json::maxNestingDepth / objectLevels;
        EXPECT_NO_THROW(json::readDocument(nested(deepest, shape.open, "1", shape.close)));
        for (const std::size_t depth : {deepest + 1, std::size_t(100000)}) {
            try {
                json::readDocument(nested(depth, shape.open, "1", shape.close));
                ADD_FAILURE() << depth << " levels were read";
            } catch (const ModelReadError &error) {
                EXPECT_NE(std::string(error.what()).find("nested deeper than"), std::string::npos) << error.what();
            }
        }
    }
    // The models' text readers refuse such text too, wherever in the value it is.
    const std::string deep = nested(100000, R"({"a":)", "1", R"(,"b":1})");
    EXPECT_THROW(School::fromJsonString(QString::fromStdString(R"({"name":"x","extra":)" + deep + "}")),
                 ModelReadError);
    EXPECT_THROW(Teacher::listFromJson(QString::fromStdString("[" + deep + "]")), ModelReadError);
}

TEST(JsonDocumentReader, ReadsNestedObjectsWithWorkInProportionToTheText)
{
    for (const Shape &shape : nestingShapes) {
        SCOPED_TRACE(shape.name);
        const auto allocationsFor = [&](std::size_t depth) {
            const std::string text = nested(depth, shape.open, "1", shape.close);
            const std::size_t before = g_allocations.load();
            const Json document = json::readDocument(text);
            return g_allocations.load() - before;
        };
        // Twice the text, about twice the work: a read that copied the nested values again at
        // each level would need four times as much.
        const std::size_t small = allocationsFor(60);
        const std::size_t large = allocationsFor(120);
        EXPECT_LT(double(large), 2.5 * double(small)) << small << " then " << large;
    }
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
