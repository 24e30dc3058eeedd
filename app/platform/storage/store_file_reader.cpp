#include "store_file_reader.h"

#include <QChar>
#include <QStringDecoder>

#include <array>
#include <cstdint>

namespace {

// Bytes that end a run of plain text inside a JSON string: the quote, the backslash, and the
// control characters, which JSON text never holds raw.
constexpr std::array<bool, 256> endsRun = [] {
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

    std::optional<QMap<QString, QByteArray>> read()
    {
        // A byte order mark may open the file.
        if (m_end - m_at >= 3 && m_at[0] == 0xEF && m_at[1] == 0xBB && m_at[2] == 0xBF)
            m_at += 3;
        QMap<QString, QByteArray> values;
        skipSpace();
        if (!take('{'))
            return std::nullopt;
        skipSpace();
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
                values.insert(decodeStoredUtf8(*key), std::move(*value));
                skipSpace();
                if (take(','))
                    skipSpace();
                else if (take('}'))
                    break;
                else
                    return std::nullopt;
            }
        }
        skipSpace();
        if (m_at != m_end)
            return std::nullopt;
        return values;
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

    std::optional<int> hexDigits()
    {
        if (m_end - m_at < 4)
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = *m_at++;
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + digit;
        }
        return value;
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

    static char *appendUtf8(char *out, char32_t c)
    {
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
        return out;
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
            if (!copyRun(out) || m_at == m_end)
                return std::nullopt;
            const unsigned char c = *m_at++;
            if (c == '"')
                break;
            if (c != '\\' || m_at == m_end)
                return std::nullopt;
            const unsigned char escaped = *m_at++;
            switch (escaped) {
            case '"': *out++ = '"'; break;
            case '\\': *out++ = '\\'; break;
            case '/': *out++ = '/'; break;
            case 'b': *out++ = '\b'; break;
            case 'f': *out++ = '\f'; break;
            case 'n': *out++ = '\n'; break;
            case 'r': *out++ = '\r'; break;
            case 't': *out++ = '\t'; break;
            case 'u': {
                const std::optional<int> unit = hexDigits();
                if (!unit || QChar::isLowSurrogate(char16_t(*unit)))
                    return std::nullopt;
                char32_t character = char32_t(*unit);
                if (QChar::isHighSurrogate(char16_t(*unit))) {
                    // Only a pair makes a character.
                    if (!take('\\') || !take('u'))
                        return std::nullopt;
                    const std::optional<int> low = hexDigits();
                    if (!low || !QChar::isLowSurrogate(char16_t(*low)))
                        return std::nullopt;
                    character = QChar::surrogateToUcs4(char16_t(*unit), char16_t(*low));
                }
                out = appendUtf8(out, character);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        result.truncate(qsizetype(out - result.constData()));
        return result;
    }

    const unsigned char *m_at;
    const unsigned char *m_end;
};

} // namespace

std::optional<QMap<QString, QByteArray>> readStoreFileText(QByteArrayView text)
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
