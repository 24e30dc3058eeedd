#include "stored_records_reader.h"

#include <QChar>

#include <optional>
#include <string>

namespace json {

namespace {

class _Reader
{
public:
    explicit _Reader(QByteArrayView text)
        : m_at(reinterpret_cast<const unsigned char *>(text.data())), m_end(m_at + text.size())
    {
    }

    bool read(const std::function<void(Json &&record)> &take)
    {
        skipSpace();
        if (!consume('['))
            return false;
        skipSpace();
        if (!consume(']')) {
            for (;;) {
                std::optional<Json> record = object();
                if (!record)
                    return false;
                take(std::move(*record));
                skipSpace();
                if (consume(','))
                    skipSpace();
                else if (consume(']'))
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
        if (!consume('{'))
            return std::nullopt;
        Json record = Json::object();
        skipSpace();
        if (consume('}'))
            return record;
        for (;;) {
            std::string key;
            if (!string(key))
                return std::nullopt;
            skipSpace();
            if (!consume(':'))
                return std::nullopt;
            skipSpace();
            Json value;
            if (m_end - m_at >= 4 && m_at[0] == 'n' && m_at[1] == 'u' && m_at[2] == 'l' && m_at[3] == 'l') {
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
            if (consume(','))
                skipSpace();
            else if (consume('}'))
                return record;
            else
                return std::nullopt;
        }
    }

    bool consume(unsigned char c)
    {
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    std::optional<char16_t> hexDigits()
    {
        if (m_end - m_at < 4)
            return std::nullopt;
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = *m_at++;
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

    // A JSON string, decoded. The text is valid UTF-8, so the runs between escapes are copied
    // whole.
    bool string(std::string &out)
    {
        if (!consume('"'))
            return false;
        const unsigned char *closing = m_at;
        while (closing != m_end && *closing != '"')
            closing += *closing == '\\' && closing + 1 != m_end ? 2 : 1;
        if (closing == m_end)
            return false;
        out.reserve(std::size_t(closing - m_at));

        for (;;) {
            const unsigned char *run = m_at;
            while (m_at != m_end && *m_at != '"' && *m_at != '\\' && *m_at >= 0x20)
                ++m_at;
            out.append(reinterpret_cast<const char *>(run), std::size_t(m_at - run));
            if (m_at == m_end)
                return false;
            const unsigned char c = *m_at++;
            if (c == '"')
                return true;
            if (c != '\\' || m_at == m_end)
                return false;
            switch (*m_at++) {
            case '"': out.push_back('"'); continue;
            case '\\': out.push_back('\\'); continue;
            case '/': out.push_back('/'); continue;
            case 'b': out.push_back('\b'); continue;
            case 'f': out.push_back('\f'); continue;
            case 'n': out.push_back('\n'); continue;
            case 'r': out.push_back('\r'); continue;
            case 't': out.push_back('\t'); continue;
            case 'u': break;
            default: return false;
            }
            const std::optional<char16_t> unit = hexDigits();
            if (!unit || QChar::isLowSurrogate(*unit))
                return false;
            char32_t character = *unit;
            if (QChar::isHighSurrogate(*unit)) {
                // Only a pair makes a character; a lone surrogate is no text.
                if (!consume('\\') || !consume('u'))
                    return false;
                const std::optional<char16_t> low = hexDigits();
                if (!low || !QChar::isLowSurrogate(*low))
                    return false;
                character = QChar::surrogateToUcs4(*unit, *low);
            }
            appendUtf8(out, character);
        }
    }

    const unsigned char *m_at;
    const unsigned char *m_end;
};

} // namespace

bool readStoredRecords(QByteArrayView text, const std::function<void(Json &&record)> &take)
{
    return _Reader(text).read(take);
}

} // namespace json
