#pragma once

#include <QChar>

#include <optional>

namespace json_text {

namespace detail {

inline std::optional<char16_t> hexUnit(const unsigned char *&at, const unsigned char *end)
{
    if (end - at < 4)
        return std::nullopt;
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = *at++;
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + unsigned(digit);
    }
    return char16_t(value);
}

inline int writeUtf8(char32_t c, char (&utf8)[4])
{
    if (c < 0x80) {
        utf8[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        utf8[0] = char(0xC0 | (c >> 6));
        utf8[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        utf8[0] = char(0xE0 | (c >> 12));
        utf8[1] = char(0x80 | ((c >> 6) & 0x3F));
        utf8[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    utf8[0] = char(0xF0 | (c >> 18));
    utf8[1] = char(0x80 | ((c >> 12) & 0x3F));
    utf8[2] = char(0x80 | ((c >> 6) & 0x3F));
    utf8[3] = char(0x80 | (c & 0x3F));
    return 4;
}

} // namespace detail

// Decodes the escape of a JSON string whose backslash has just been read: `at` points past the
// backslash and moves past the escape. Puts the character's UTF-8 into `utf8` and answers its
// length; 0 for an escape that JSON does not know and for a lone surrogate, which is no text.
inline int decodeEscape(const unsigned char *&at, const unsigned char *end, char (&utf8)[4])
{
    if (at == end)
        return 0;
    switch (*at++) {
    case '"': utf8[0] = '"'; return 1;
    case '\\': utf8[0] = '\\'; return 1;
    case '/': utf8[0] = '/'; return 1;
    case 'b': utf8[0] = '\b'; return 1;
    case 'f': utf8[0] = '\f'; return 1;
    case 'n': utf8[0] = '\n'; return 1;
    case 'r': utf8[0] = '\r'; return 1;
    case 't': utf8[0] = '\t'; return 1;
    case 'u': break;
    default: return 0;
    }
    const std::optional<char16_t> unit = detail::hexUnit(at, end);
    if (!unit || QChar::isLowSurrogate(*unit))
        return 0;
    char32_t character = *unit;
    if (QChar::isHighSurrogate(*unit)) {
        // Only a pair makes a character.
        if (end - at < 2 || at[0] != '\\' || at[1] != 'u')
            return 0;
        at += 2;
        const std::optional<char16_t> low = detail::hexUnit(at, end);
        if (!low || !QChar::isLowSurrogate(*low))
            return 0;
        character = QChar::surrogateToUcs4(*unit, *low);
    }
    return detail::writeUtf8(character, utf8);
}

} // namespace json_text
