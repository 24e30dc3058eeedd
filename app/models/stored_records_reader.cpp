/*
 * Reads a JSON array text without building a whole document. _Reader walks the bytes once with a
 * moving pointer, accepting only an array of flat objects whose member values are strings or null,
 * and passes each object to the callback as soon as its closing brace is read. arrayElementTexts
 * is the coarser fallback, splitting an array into its element texts by counting brackets and
 * skipping strings, so that each element can be parsed on its own. Both report failure by their
 * return value rather than by throwing.
 */
#include "stored_records_reader.h"

#include <json_string_escape.h>

#include <optional>
#include <string>

namespace json {

namespace {

class _Reader
{
public:
    // The bytes are viewed as unsigned so that UTF-8 bytes from 0x80 up compare above 0x20 in
    // string() instead of counting as control characters.
    explicit _Reader(QByteArrayView text)
        : m_at(reinterpret_cast<const unsigned char *>(text.data())), m_end(m_at + text.size())
    {
    }

    // Records handed to take before a later failure stay handed; only the false result tells the
    // caller to discard them. An empty array such as "[ ]" hands nothing and succeeds, and
    // anything but whitespace after the closing bracket fails.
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
            // Only these four bytes are checked; a following letter, as in "nullx", then fails at
            // the comma-or-brace test below. The value left default-constructed is JSON null.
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

    // A JSON string, decoded. The text is valid UTF-8, so the runs between escapes are copied
    // whole.
    bool string(std::string &out)
    {
        if (!consume('"'))
            return false;
        // A first scan finds the closing quote, stepping over each backslash together with the
        // byte after it so an escaped quote does not end the string; it serves to size the
        // reservation and to fail early on an unterminated string.
        const unsigned char *closing = m_at;
        while (closing != m_end && *closing != '"')
            closing += *closing == '\\' && closing + 1 != m_end ? 2 : 1;
        if (closing == m_end)
            return false;
        out.reserve(std::size_t(closing - m_at));

        for (;;) {
            const unsigned char *run = m_at;
            // A raw byte below 0x20 ends the run like a quote or backslash does, and then fails
            // below, since JSON strings may not hold unescaped control characters.
            while (m_at != m_end && *m_at != '"' && *m_at != '\\' && *m_at >= 0x20)
                ++m_at;
            out.append(reinterpret_cast<const char *>(run), std::size_t(m_at - run));
            if (m_at == m_end)
                return false;
            const unsigned char c = *m_at++;
            if (c == '"')
                return true;
            if (c != '\\')
                return false;
            char utf8[4];
            // The escape decoder writes up to four UTF-8 bytes; a length of 0 marks a malformed
            // escape and refuses the whole text.
            const int length = json_text::decodeEscape(m_at, m_end, utf8);
            if (length == 0)
                return false;
            out.append(utf8, std::size_t(length));
        }
    }

    const unsigned char *m_at;
    const unsigned char *m_end;
};

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Strips the same four JSON whitespace bytes as _Reader::skipSpace, from both ends.
QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpace(text.back()))
        text.chop(1);
    return text;
}

} // namespace

bool readStoredRecords(QByteArrayView text, const std::function<void(Json &&record)> &take)
{
    return _Reader(text).read(take);
}

std::optional<std::vector<QByteArrayView>> arrayElementTexts(QByteArrayView text)
{
    text = trimmed(text);
    if (!text.startsWith('[') || !text.endsWith(']'))
        return std::nullopt;
    const QByteArrayView inside = text.sliced(1, text.size() - 2);
    std::vector<QByteArrayView> elements;
    if (trimmed(inside).isEmpty())
        return elements;
    // Brackets are counted, not matched by kind: a mismatch inside an element is that element's
    // fault, which its own parse finds.
    std::size_t depth = 0;
    qsizetype start = 0;
    // The loop runs one position past the end and treats it as a comma, so the last element is cut
    // off by the same branch as the others.
    for (qsizetype i = 0; i <= inside.size(); ++i) {
        const char c = i < inside.size() ? inside[i] : ',';
        if (c == '"') {
            // A quoted string is skipped whole, a backslash also skipping the next byte, so commas
            // and brackets inside it are not counted: for [{"a":"x,]"}, [1]] the elements are
            // {"a":"x,]"} and [1].
            for (++i; i < inside.size() && inside[i] != '"'; ++i)
                if (inside[i] == '\\')
                    ++i;
            if (i >= inside.size())
                return std::nullopt;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (depth == 0)
                return std::nullopt;
            --depth;
        } else if (c == ',' && depth == 0) {
            const QByteArrayView element = trimmed(inside.sliced(start, i - start));
            // An empty element, as in [1,,2] or the trailing comma of [1,], means the array does
            // not hold together.
            if (element.isEmpty())
                return std::nullopt;
            elements.push_back(element);
            start = i + 1;
        }
    }
    // Brackets left open inside, as in [[1], leave depth above zero.
    if (depth != 0)
        return std::nullopt;
    return elements;
}

} // namespace json
