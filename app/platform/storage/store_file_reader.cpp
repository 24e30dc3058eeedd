/*
 * A parser for the store file's JSON text that works on raw bytes. _Reader moves one pointer,
 * m_at, toward m_end as take, skipSpace and string consume input, and every check compares those
 * two pointers. read accepts one object whose keys and values are all strings, with an optional
 * byte order mark and whitespace between tokens, and rejects anything else, including trailing
 * text. literal accepts exactly one string. Keys become QStrings through decodeStoredUtf8, while
 * values stay as UTF-8 bytes.
 */
#include "store_file_reader.h"

#include <json_string_escape.h>

#include <QStringDecoder>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Bytes that end a run of plain text inside a JSON string: the quote, the backslash, and the
// control characters, which JSON text never holds raw.
constexpr std::array<bool, 256> endsRun = [] {
    // Only bytes below 0x80 are looked up here, and copyRun checks the bytes from 0x80 up as UTF-8
    // instead.
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

class _Reader
{
public:
    explicit _Reader(QByteArrayView text)
        : m_at(reinterpret_cast<const unsigned char *>(text.data())), m_end(m_at + text.size())
    {
    }

    std::optional<StoreFileText> read()
    {
        // A byte order mark may open the file.
        if (m_end - m_at >= 3 && m_at[0] == 0xEF && m_at[1] == 0xBB && m_at[2] == 0xBF)
            m_at += 3;
        StoreFileText file;
        skipSpace();
        if (!take('{'))
            return std::nullopt;
        skipSpace();
        // An empty object, "{}", skips the loop and yields no values.
        if (!take('}')) {
            for (;;) {
                std::optional<QByteArray> key = string();
                skipSpace();
                if (!key || !take(':'))
                    return std::nullopt;
                skipSpace();
                std::optional<QByteArray> value = string();
                if (!value)
                    return std::nullopt;
                const QString name = decodeStoredUtf8(*key);
                // Once set, the flag stays true; the insert below replaces the earlier value, so
                // the last value wins.
                file.repeatedKey = file.repeatedKey || file.values.contains(name);
                file.values.insert(name, std::move(*value));
                skipSpace();
                // After a comma, a '}' makes string() fail, so a trailing comma rejects the file.
                if (take(','))
                    skipSpace();
                else if (take('}'))
                    break;
                else
                    return std::nullopt;
            }
        }
        skipSpace();
        // Any byte other than whitespace after the closing brace rejects the whole file.
        if (m_at != m_end)
            return std::nullopt;
        return file;
    }

    std::optional<QByteArray> literal()
    {
        std::optional<QByteArray> value = string();
        if (m_at != m_end)
            return std::nullopt;
        return value;
    }

private:
    bool take(unsigned char c)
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

    // Copies a run of plain text up to the next byte that ends one; false at a byte that is
    // not part of valid UTF-8 (an overlong form, a surrogate, beyond U+10FFFF, a cut sequence).
    bool copyRun(char *&out)
    {
        while (m_at != m_end) {
            const unsigned char c = *m_at;
            if (c < 0x80) {
                if (endsRun[c])
                    return true;
                *out++ = char(c);
                ++m_at;
                continue;
            }
            int continuations = 0;
            unsigned char low = 0x80;
            unsigned char high = 0xBF;
            // The low and high bounds apply to the second byte only. E0 needs A0..BF (no overlong
            // forms), ED allows at most 9F (no surrogates), F0 needs at least 90 and F4 allows at
            // most 8F (nothing beyond U+10FFFF). For example, ED A0 80 fails because A0 > 9F.
            if (c >= 0xC2 && c <= 0xDF) {
                continuations = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                continuations = 2;
                low = c == 0xE0 ? 0xA0 : 0x80;
                high = c == 0xED ? 0x9F : 0xBF;
            } else if (c >= 0xF0 && c <= 0xF4) {
                continuations = 3;
                low = c == 0xF0 ? 0x90 : 0x80;
                high = c == 0xF4 ? 0x8F : 0xBF;
            } else {
                return false;
            }
            // This rejects a sequence cut off by the end of the text. For example, E2 82 as the
            // last two bytes gives 2 <= 2.
            if (m_end - m_at <= continuations || m_at[1] < low || m_at[1] > high)
                return false;
            for (int i = 2; i <= continuations; ++i)
                if ((m_at[i] & 0xC0) != 0x80)
                    return false;
            for (int i = 0; i <= continuations; ++i)
                *out++ = char(m_at[i]);
            m_at += continuations + 1;
        }
        return true;
    }

    // A JSON string, decoded into UTF-8, which is never longer than its escaped text.
    std::optional<QByteArray> string()
    {
        if (!take('"'))
            return std::nullopt;
        const unsigned char *closing = m_at;
        while (closing != m_end && *closing != '"')
            closing += *closing == '\\' && closing + 1 != m_end ? 2 : 1;
        if (closing == m_end)
            return std::nullopt;

        QByteArray result(qsizetype(closing - m_at), Qt::Uninitialized);
        char *out = result.data();
        for (;;) {
            // copyRun stops at a quote, a backslash or a raw control byte, and a control byte then
            // fails the check on c != '\\'.
            if (!copyRun(out) || m_at == m_end)
                return std::nullopt;
            const unsigned char c = *m_at++;
            if (c == '"')
                break;
            if (c != '\\')
                return std::nullopt;
            char utf8[4];
            const int length = json_text::decodeEscape(m_at, m_end, utf8);
            // A length of 0 means decodeEscape did not accept the escape, so the whole string is
            // rejected.
            if (length == 0)
                return std::nullopt;
            std::memcpy(out, utf8, std::size_t(length));
            out += length;
        }
        // This drops the unused tail of the buffer sized from the escaped length.
        result.truncate(qsizetype(out - result.constData()));
        return result;
    }

    const unsigned char *m_at;
    const unsigned char *m_end;
};

} // namespace

std::optional<StoreFileText> readStoreFileText(QByteArrayView text)
{
    return _Reader(text).read();
}

std::optional<QByteArray> readStoreLiteral(QByteArrayView literal)
{
    return _Reader(literal).literal();
}

QString decodeStoredUtf8(QByteArrayView utf8)
{
    // QString::fromUtf8 would drop a leading U+FEFF.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}
