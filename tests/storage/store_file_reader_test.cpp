/*
 * Checks the store's fast file reader against nlohmann::json on a table of texts covering
 * whitespace, escapes, UTF-8 edge cases, repeated keys and malformed input. Both readings run on
 * each text, and they must agree on whether it is accepted. When both accept, the fast reader's
 * stored values, once passed through decodeStoredUtf8, must equal the general parser's decoded
 * map. The fast reader also flags a repeated key, and only the case named "Repeated key" may raise
 * that flag.
 */
#include "store_file_reader.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace {

// What a general JSON parser makes of the text, as the store keeps it; absent when the text is
// not an object of strings.
std::optional<QMap<QString, QString>> generalReading(const std::string &text)
{
    // Passing false for allow_exceptions makes a syntax error return a discarded value instead of
    // throwing, so each bad case ends here as nullopt.
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return std::nullopt;
    // A fresh decoder is built for each string. ConvertInitialBom keeps a leading byte order mark
    // as U+FEFF rather than dropping it, so a value opening with one keeps it in the expected
    // result.
    const auto decode = [](const std::string &utf8) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return QString(decoder.decode(QByteArrayView(utf8.data(), qsizetype(utf8.size()))));
    };
    QMap<QString, QString> values;
    for (const auto &[key, value] : document.items()) {
        // One non-string value refuses the whole text, so numbers, null and nested objects count
        // as refused.
        if (!value.is_string())
            return std::nullopt;
        // QMap::insert replaces an existing key, so the map holds one value per key.
        values.insert(decode(key), decode(value.get<std::string>()));
    }
    return values;
}

// text is a std::string, so embedded NUL bytes survive, as in the "Raw NUL" case built with an
// explicit length of 11.
struct FileCase
{
    const char *name;
    std::string text;
};

// The fast reading and the general parser agree on every text: same values, or both refuse.
TEST(StoreFileReader, ReadsWhatAGeneralParserReads)
{
    const FileCase cases[] = {
        {"Empty object", "{}"},
        {"Spaces everywhere", " \r\n\t{ \"a\" : \"1\" ,\n\"b\":\"\" } \n"},
        {"Escapes", R"({"k":"\" \\ \/ \b \f \n \r \t \u00e4 \u20AC \ud83d\ude00 \u0000"})"},
        {"Escaped JSON text", R"({"slots":"[{\"id\":\"x\",\"school\":\"{\\\"name\\\":\\\"A\\\"}\"}]"})"},
        {"UTF-8 text", "{\"n\xc3\xa4me\":\"\xe2\x82\xac \xf0\x9f\x98\x80\"}"},
        {"Byte order mark inside a value", "{\"k\":\"\xef\xbb\xbfHill\"}"},
        {"Byte order mark opening the file", "\xef\xbb\xbf{\"k\":\"v\"}"},
        {"Repeated key", R"({"a":"1","b":"2","a":"3"})"},
        {"Lone high surrogate", R"({"k":"\ud83d"})"},
        {"Lone low surrogate", R"({"k":"\ude00"})"},
        {"High surrogate before another escape", R"({"k":"\ud83d\n"})"},
        {"Short unicode escape", R"({"k":"\u12"})"},
        {"Bad hex digit", R"({"k":"\u12g4"})"},
        {"Unknown escape", R"({"k":"\x41"})"},
        {"Raw control character", "{\"k\":\"a\tb\"}"},
        {"Raw NUL", std::string("{\"k\":\"a\0b\"}", 11)},
        {"Invalid UTF-8", "{\"k\":\"\xff\"}"},
        {"Surrogate encoded in UTF-8", "{\"k\":\"\xed\xa0\x80\"}"},
        {"Overlong UTF-8", "{\"k\":\"\xc0\xaf\"}"},
        {"Overlong three-byte UTF-8", "{\"k\":\"\xe0\x80\xaf\"}"},
        {"Beyond U+10FFFF", "{\"k\":\"\xf4\x90\x80\x80\"}"},
        {"Largest character", "{\"k\":\"\xf4\x8f\xbf\xbf\"}"},
        {"Cut UTF-8 sequence", "{\"k\":\"\xe2\x82\"}"},
        {"Lone continuation byte", "{\"k\":\"a\x80\"}"},
        {"Number value", R"({"k":1})"},
        {"Null value", R"({"k":null})"},
        {"Nested object", R"({"k":{"a":"b"}})"},
        {"Array", R"(["a"])"},
        {"Trailing comma", R"({"a":"1",})"},
        {"Missing colon", R"({"a" "1"})"},
        {"Unterminated string", R"({"a":"1)"},
        {"Text after the object", R"({"a":"1"} x)"},
        {"Two objects", R"({}{})"},
        {"Nothing", ""},
    };
    for (const FileCase &c : cases) {
        // Tags any failure with the case name, since all cases share one test.
        SCOPED_TRACE(c.name);
        const auto fast = readStoreFileText(QByteArrayView(c.text.data(), qsizetype(c.text.size())));
        const auto general = generalReading(c.text);
        // ASSERT_EQ returns from the whole test on the first disagreement, so later cases are not
        // checked after a failure.
        ASSERT_EQ(fast.has_value(), general.has_value());
        if (fast) {
            QMap<QString, QString> decoded;
            // The fast reader keeps values in stored form; they are decoded here so both sides
            // compare as QString maps.
            for (auto it = fast->values.cbegin(); it != fast->values.cend(); ++it)
                decoded.insert(it.key(), decodeStoredUtf8(it.value()));
            EXPECT_EQ(decoded, *general);
            EXPECT_EQ(fast->repeatedKey, std::string(c.name) == "Repeated key");
        }
    }
}

} // namespace
