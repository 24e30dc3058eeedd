/*
 * Checks that CollectEngineArguments drops the program name and turns each remaining argument into
 * a byte array, in order. An empty argument stays empty. An argument that is not valid UTF-8
 * becomes empty but still keeps its place, so the count never changes.
 */
#include <collect_engine_arguments.h>

#include <gtest/gtest.h>

#include <vector>

TEST(CollectEngineArgumentsTest, DropsTheProgramNameAndKeepsTheRestInOrder)
{
    struct Case
    {
        const char *name;
        std::vector<const char *> argv;
        QByteArrayList expected;
    };
    const Case cases[] = {
        {"only the program", {"brevanto"}, {}},
        {"two arguments", {"brevanto", "a", "b"}, {"a", "b"}},
        {"non-ASCII stays UTF-8", {"brevanto", "Schüler", "日本"}, {"Schüler", "日本"}},
        {"empty argument kept", {"brevanto", "", "x"}, {"", "x"}},
        // Latin-1 "ü" and a lone continuation byte are not UTF-8: empty, but still counted.
        {"invalid UTF-8 becomes empty", {"brevanto", "Sch\xfc" "ler", "\x80", "ok"}, {"", "", "ok"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CollectEngineArguments(static_cast<int>(c.argv.size()), c.argv.data()), c.expected) << c.name;
}
