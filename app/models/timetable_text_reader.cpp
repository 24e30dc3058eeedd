/*
 * Reads the stored timetable text in a single pass with a cursor over the raw bytes, matching the
 * writer's fixed punctuation and keys literally and filling ClassTimetable and TimetableEntry
 * values as it goes. read() drives classTimetable(), which drives entryRow(), and the low-level
 * matchers (take, integer, text, optionalText) advance the cursor. Any mismatch at any level
 * returns nullopt at once, and the whole read then gives nullopt. No whitespace is accepted
 * anywhere. All ids pass through one json::TextInterner held for the whole read.
 */
#include "timetable_text_reader.h"

#include <cstdint>
#include <limits>
#include <string>

namespace {

class _Reader
{
public:
    explicit _Reader(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {}

    std::optional<QList<ClassTimetable>> read()
    {
        QList<ClassTimetable> timetables;
        if (!take("["))
            return std::nullopt;
        if (take("]"))
            return m_at == m_end ? std::optional(timetables) : std::nullopt;
        do {
            std::optional<ClassTimetable> timetable = classTimetable();
            if (!timetable)
                return std::nullopt;
            timetables.append(std::move(*timetable));
        } while (take(","));
        // Any text after the closing bracket, even a single space or newline, rejects the whole
        // read.
        if (!take("]") || m_at != m_end)
            return std::nullopt;
        return timetables;
    }

private:
    std::optional<ClassTimetable> classTimetable()
    {
        ClassTimetable timetable;
        std::string_view classId;
        // Keys must come exactly in this order with no spaces: {"classId":"...","entries":[ ; the
        // same data with keys in another order is still valid JSON but gives nullopt here.
        if (!take(R"({"classId":)") || !text(classId) || !take(R"(,"entries":[)"))
            return std::nullopt;
        timetable.classId = m_texts.text(std::string(classId));
        // An empty "entries":[] skips the row loop, so a class with no rows is kept with an empty
        // list.
        if (!take("]")) {
            do {
                std::optional<QList<TimetableEntry>> row = entryRow();
                if (!row)
                    return std::nullopt;
                timetable.entries.append(std::move(*row));
            } while (take(","));
            if (!take("]"))
                return std::nullopt;
        }
        if (!take("}"))
            return std::nullopt;
        return timetable;
    }

    std::optional<QList<TimetableEntry>> entryRow()
    {
        QList<TimetableEntry> row;
        if (!take("["))
            return std::nullopt;
        if (take("]"))
            return row;
        do {
            TimetableEntry entry;
            // Each entry must read exactly {"day":N,"period":N,"subjectId":S,"teacherId":S}, where
            // each S is null or a plain quoted text; the first mismatch ends the read.
            if (!take(R"({"day":)") || !integer(entry.day) || !take(R"(,"period":)") || !integer(entry.period)
                || !take(R"(,"subjectId":)") || !optionalText(entry.subjectId) || !take(R"(,"teacherId":)")
                || !optionalText(entry.teacherId) || !take("}"))
                return std::nullopt;
            row.append(std::move(entry));
        } while (take(","));
        if (!take("]"))
            return std::nullopt;
        return row;
    }

    bool take(std::string_view expected)
    {
        // The length is checked before the slice is built, so the view never reaches past m_end.
        // The cursor moves only on a full match, so a failed take leaves it where it was and the
        // caller can try another form (as optionalText does with "null").
        if (std::size_t(m_end - m_at) < expected.size() || std::string_view(m_at, expected.size()) != expected)
            return false;
        m_at += expected.size();
        return true;
    }

    // A decimal integer as the writer writes it, within 64 bits.
    bool integer(std::int64_t &value)
    {
        const bool negative = take("-");
        const char *start = m_at;
        std::uint64_t magnitude = 0;
        while (m_at != m_end && *m_at >= '0' && *m_at <= '9') {
            // Reading stops at 18 digits, so magnitude stays below 10^18 and fits a signed 64-bit
            // value with either sign. A 19-digit number such as 1000000000000000000 is rejected as
            // soon as its 19th digit is reached.
            if (m_at - start >= 18)
                return false;
            magnitude = magnitude * 10 + std::uint64_t(*m_at - '0');
            ++m_at;
        }
        // No digits, or a leading zero, is not the writer's form.
        if (m_at == start || (*start == '0' && m_at - start > 1))
            return false;
        // magnitude is below 10^18 here, so negating it cannot overflow.
        value = negative ? -std::int64_t(magnitude) : std::int64_t(magnitude);
        return true;
    }

    // A text of plain ASCII characters without escapes; anything else is left to the general
    // reader, which checks and decodes it.
    bool text(std::string_view &value)
    {
        if (!take("\""))
            return false;
        const char *start = m_at;
        while (m_at != m_end && *m_at != '"') {
            const auto c = static_cast<unsigned char>(*m_at);
            // Control characters, bytes outside ASCII and backslashes all reject the text. The
            // bytes between the quotes are therefore the string's value with nothing to decode;
            // for example, an é stored as UTF-8 fails here.
            if (c < 0x20 || c >= 0x80 || c == '\\')
                return false;
            ++m_at;
        }
        // A text with no closing quote before the end of input fails.
        if (m_at == m_end)
            return false;
        value = std::string_view(start, std::size_t(m_at - start));
        ++m_at;
        return true;
    }

    bool optionalText(std::optional<QString> &value)
    {
        // A literal null empties the optional. Anything else must be a plain text, and a plain
        // text is interned like the class id.
        if (take("null")) {
            value.reset();
            return true;
        }
        std::string_view plain;
        if (!text(plain))
            return false;
        value = m_texts.text(std::string(plain));
        return true;
    }

    const char *m_at;
    const char *m_end;
    json::TextInterner m_texts;
};

} // namespace

// Each call builds a fresh reader, so neither the cursor nor interned texts carry over between
// calls.
std::optional<QList<ClassTimetable>> readWrittenTimetables(std::string_view text)
{
    return _Reader(text).read();
}
