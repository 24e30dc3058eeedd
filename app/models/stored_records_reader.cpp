#include "stored_records_reader.h"

#include <QChar>

#include <optional>
#include <string>

namespace json {

namespace {

class _Reader
{
public:
    explicit _Reader(QStringView text) : m_at(text.utf16()), m_end(m_at + text.size()) {}

    bool read(const std::function<void(Json &&record)> &take)
    {
        skipSpace();
        if (!consume(u'['))
            return false;
        skipSpace();
        if (!consume(u']')) {
            for (;;) {
                std::optional<Json> record = object();
                if (!record)
                    return false;
                take(std::move(*record));
                skipSpace();
                if (consume(u','))
                    skipSpace();
                else if (consume(u']'))
                    break;
                else
                    return false;
            }
        }
        skipSpace();
        return m_at == m_end;
    }

private:
    std::optional<Json> object()
    {
        if (!consume(u'{'))
            return std::nullopt;
        Json record = Json::object();
        skipSpace();
        if (consume(u'}'))
            return record;
        for (;;) {
            std::string key;
            if (!string(key))
                return std::nullopt;
            skipSpace();
            if (!consume(u':'))
                return std::nullopt;
            skipSpace();
            Json value;
            if (m_end - m_at >= 4 && m_at[0] == u'n' && m_at[1] == u'u' && m_at[2] == u'l' && m_at[3] == u'l') {
                m_at += 4;
            } else {
                std::string text;
                if (!string(text))
                    return std::nullopt;
                value = std::move(text);
            }
            // A repeated key takes its last value, as in the general parser.
            record[std::move(key)] = std::move(value);
            skipSpace();
            if (consume(u','))
                skipSpace();
            else if (consume(u'}'))
                return record;
            else
                return std::nullopt;
        }
    }

    bool consume(char16_t c)
    {
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    void skipSpace()
    {
        while (m_at != m_end && (*m_at == u' ' || *m_at == u'\n' || *m_at == u'\r' || *m_at == u'\t'))
            ++m_at;
    }

    std::optional<char16_t> hexDigits()
    {
        if (m_end - m_at < 4)
            return std::nullopt;
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char16_t c = *m_at++;
            const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                              : c >= u'a' && c <= u'f' ? c - u'a' + 10
                              : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                       : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + unsigned(digit);
        }
        return char16_t(value);
    }

    static void appendUtf8(std::string &out, char32_t c)
    {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }

    // A character made of a high and a low surrogate; false for anything else.
    static bool pair(char16_t high, char16_t low, char32_t &c)
    {
        if (!QChar::isHighSurrogate(high) || !QChar::isLowSurrogate(low))
            return false;
        c = QChar::surrogateToUcs4(high, low);
        return true;
    }

    // A JSON string, decoded into UTF-8.
    bool string(std::string &out)
    {
        if (!consume(u'"'))
            return false;
        const char16_t *closing = m_at;
        while (closing != m_end && *closing != u'"')
            closing += *closing == u'\\' && closing + 1 != m_end ? 2 : 1;
        if (closing == m_end)
            return false;
        out.reserve(std::size_t(closing - m_at));

        for (;;) {
            if (m_at == m_end)
                return false;
            const char16_t c = *m_at++;
            if (c == u'"')
                return true;
            if (c < 0x20)
                return false;
            if (c < 0x80 && c != u'\\') {
                out.push_back(char(c));
                continue;
            }
            char32_t character = c;
            if (c == u'\\') {
                if (m_at == m_end)
                    return false;
                switch (*m_at++) {
                case u'"': out.push_back('"'); continue;
                case u'\\': out.push_back('\\'); continue;
                case u'/': out.push_back('/'); continue;
                case u'b': out.push_back('\b'); continue;
                case u'f': out.push_back('\f'); continue;
                case u'n': out.push_back('\n'); continue;
                case u'r': out.push_back('\r'); continue;
                case u't': out.push_back('\t'); continue;
                case u'u': break;
                default: return false;
                }
                const std::optional<char16_t> unit = hexDigits();
                if (!unit || QChar::isLowSurrogate(*unit))
                    return false;
                character = *unit;
                if (QChar::isHighSurrogate(*unit)) {
                    if (!consume(u'\\') || !consume(u'u'))
                        return false;
                    const std::optional<char16_t> low = hexDigits();
                    if (!low || !pair(*unit, *low, character))
                        return false;
                }
            } else if (QChar::isSurrogate(c)) {
                // Only a pair makes a character; a lone surrogate is no text.
                if (m_at == m_end || !pair(c, *m_at, character))
                    return false;
                ++m_at;
            }
            appendUtf8(out, character);
        }
    }

    const char16_t *m_at;
    const char16_t *m_end;
};

} // namespace

bool readStoredRecords(QStringView text, const std::function<void(Json &&record)> &take)
{
    return _Reader(text).read(take);
}

} // namespace json
