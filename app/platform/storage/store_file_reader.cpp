#include "store_file_reader.h"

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

    std::optional<QMap<QString, QString>> read()
    {
        // A byte order mark may open the file.
        if (m_end - m_at >= 3 && m_at[0] == 0xEF && m_at[1] == 0xBB && m_at[2] == 0xBF)
            m_at += 3;
        QMap<QString, QString> values;
        skipSpace();
        if (!take('{'))
            return std::nullopt;
        skipSpace();
        if (!take('}')) {
            for (;;) {
                std::optional<QString> key = string();
                skipSpace();
                if (!key || !take(':'))
                    return std::nullopt;
                skipSpace();
                std::optional<QString> value = string();
                if (!value)
                    return std::nullopt;
                values.insert(*key, *value);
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

    std::optional<QString> literal()
    {
        std::optional<QString> value = string();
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

    // A JSON string, decoded. Its UTF-16 form has at most as many units as its UTF-8 bytes.
    std::optional<QString> string()
    {
        if (!take('"'))
            return std::nullopt;
        const unsigned char *closing = m_at;
        while (closing != m_end && *closing != '"')
            closing += *closing == '\\' && closing + 1 != m_end ? 2 : 1;
        if (closing == m_end)
            return std::nullopt;

        QString result(qsizetype(closing - m_at), Qt::Uninitialized);
        QChar *out = result.data();
        // Plain runs end before ASCII bytes only, so no UTF-8 sequence is ever split between two.
        // The first run keeps a leading U+FEFF: in a value it is text, not a byte order mark.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        for (;;) {
            const unsigned char *run = m_at;
            while (m_at != m_end && !endsRun[*m_at])
                ++m_at;
            if (m_at != run) {
                out = decoder.appendToBuffer(out, QByteArrayView(run, m_at - run));
                if (decoder.hasError())
                    return std::nullopt;
            }
            if (m_at == m_end)
                return std::nullopt;
            const unsigned char c = *m_at++;
            if (c == '"')
                break;
            if (c != '\\' || m_at == m_end)
                return std::nullopt;
            const unsigned char escaped = *m_at++;
            switch (escaped) {
            case '"': *out++ = QLatin1Char('"'); break;
            case '\\': *out++ = QLatin1Char('\\'); break;
            case '/': *out++ = QLatin1Char('/'); break;
            case 'b': *out++ = QLatin1Char('\b'); break;
            case 'f': *out++ = QLatin1Char('\f'); break;
            case 'n': *out++ = QLatin1Char('\n'); break;
            case 'r': *out++ = QLatin1Char('\r'); break;
            case 't': *out++ = QLatin1Char('\t'); break;
            case 'u': {
                const std::optional<int> unit = hexDigits();
                if (!unit || QChar::isLowSurrogate(char16_t(*unit)))
                    return std::nullopt;
                *out++ = QChar(char16_t(*unit));
                if (QChar::isHighSurrogate(char16_t(*unit))) {
                    // Only a pair makes a character.
                    if (!take('\\') || !take('u'))
                        return std::nullopt;
                    const std::optional<int> low = hexDigits();
                    if (!low || !QChar::isLowSurrogate(char16_t(*low)))
                        return std::nullopt;
                    *out++ = QChar(char16_t(*low));
                }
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

std::optional<QMap<QString, QString>> readStoreFileText(QByteArrayView text)
{
    return _Reader(text).read();
}

std::optional<QString> readStoreLiteral(QByteArrayView literal)
{
    return _Reader(literal).literal();
}
