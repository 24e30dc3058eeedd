/*
 * Tests readWrittenTimetables, a direct reader that accepts exactly the text
 * ClassTimetable::listToJson writes and returns nullopt for any other text. It also tests that
 * listToUtf8 and listToJson give the same bytes as the JSON library's compact dump of each
 * timetable's document. week builds a timetable with a filled day, an empty day, and an entry
 * whose negative day and large period test sign and 64-bit handling.
 */
#include "timetable_text_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

ClassTimetable week(const QString &classId, std::optional<QString> subject, std::optional<QString> teacher)
{
    return ClassTimetable{
        .classId = classId,
        .entries = {{TimetableEntry{.day = 0, .period = 0, .subjectId = subject, .teacherId = teacher},
                     TimetableEntry{.day = 0, .period = 1}},
                    {},
                    {TimetableEntry{.day = -3, .period = 123456789012345678, .subjectId = subject}}},
    };
}

// What the program writes is read the direct way, to the same models as the general reader.
TEST(WrittenTimetables, ReadTheDirectWayToWhatTheGeneralReaderReads)
{
    const QList<QList<ClassTimetable>> lists = {
        {},
        {ClassTimetable{.classId = QStringLiteral("empty"), .entries = {}}},
        {week(QStringLiteral("c1"), QStringLiteral("s1"), QStringLiteral("t1")),
         week(QStringLiteral("c2"), std::nullopt, QStringLiteral("t1")),
         week(QStringLiteral("c3"), QStringLiteral("s1"), std::nullopt)},
    };
    for (const QList<ClassTimetable> &list : lists) {
        const std::string text = ClassTimetable::listToJson(list).toStdString();
        // The direct reader is given exactly the bytes the writer produced.
        const std::optional<QList<ClassTimetable>> direct = readWrittenTimetables(text);
        ASSERT_TRUE(direct.has_value()) << text;
        EXPECT_EQ(*direct, list) << text;
        // The direct result must also equal what the general reader makes of the same text.
        EXPECT_EQ(*direct, ClassTimetable::listFromJson(QString::fromStdString(text))) << text;
    }
}

// The timetables' text is written straight from the models, byte for byte as the JSON library
// writes their documents, whatever the texts hold.
TEST(WrittenTimetables, AreWrittenAsTheJsonLibraryWritesTheirDocuments)
{
    // Holds a byte-order mark, a quote, a backslash, control characters 0x01 and 0x1f, a slash, an
    // accented letter, a character outside the basic plane and DEL, each with its own escaping
    // rule.
    const QString awkward = QStringLiteral("\uFEFF\"q\\b\n\t\x01\x1f/\u00e9\U0001F600\x7f");
    // A lone surrogate has no valid UTF-8 form, which is where the replace handler below comes in.
    const QString loneSurrogate = QString(QChar(0xD800)) + QStringLiteral("x");
    const QList<QList<ClassTimetable>> lists = {
        {},
        {ClassTimetable{.classId = QString(), .entries = {{}, {}}}},
        {week(awkward, awkward, loneSurrogate), week(QStringLiteral("c2"), std::nullopt, awkward),
         ClassTimetable{.classId = QStringLiteral("extremes"),
                        .entries = {{TimetableEntry{.day = std::numeric_limits<std::int64_t>::min(),
                                                    .period = std::numeric_limits<std::int64_t>::max()}}}}},
    };
    for (const QList<ClassTimetable> &list : lists) {
        Json documents = Json::array();
        for (const ClassTimetable &timetable : list)
            documents.push_back(timetable.toJson());
        // Compact output with non-ASCII characters kept unescaped, and invalid UTF-8 replaced
        // instead of throwing.
        const std::string expected = documents.dump(-1, ' ', false, Json::error_handler_t::replace);
        EXPECT_EQ(ClassTimetable::listToUtf8(list).toStdString(), expected);
        EXPECT_EQ(ClassTimetable::listToJson(list), json::dump(documents));
    }
}

// Any other form, valid or not, is left to the general reader.
TEST(WrittenTimetables, LeaveEveryOtherFormToTheGeneralReader)
{
    const std::string written =
        ClassTimetable::listToJson({week(QStringLiteral("c1"), QStringLiteral("s1"), QStringLiteral("t1"))})
            .toStdString();
    const std::string others[] = {
        " " + written,
        written + " ",
        R"([{"entries":[],"classId":"c"}])",
        R"([{"classId":"c","entries":[],"extra":1}])",
        R"([{"classId":"c","entries":[[{"period":0,"day":0,"subjectId":null,"teacherId":null}]]}])",
        R"([{"classId":"c","entries":[[{"day":0.0,"period":0,"subjectId":null,"teacherId":null}]]}])",
        R"([{"classId":"c","entries":[[{"day":1e2,"period":0,"subjectId":null,"teacherId":null}]]}])",
        R"([{"classId":"c","entries":[[{"day":01,"period":0,"subjectId":null,"teacherId":null}]]}])",
        R"([{"classId":"c","entries":[[{"day":9223372036854775807,"period":0,"subjectId":null,"teacherId":null}]]}])",
        R"([{"classId":"c\u0041","entries":[]}])",
        "[{\"classId\":\"caf\xc3\xa9\",\"entries\":[]}]",
        "[{\"classId\":\"\xff\",\"entries\":[]}]",
        R"([{"classId":"c","entries":[]},])",
        R"([{"classId":"c","entries":[]}] [])",
        std::string("[]\0", 3),
        "",
    };
    for (const std::string &text : others)
        EXPECT_FALSE(readWrittenTimetables(text).has_value()) << text;
}

} // namespace
