#include "json_document_reader.h"

#include "json_number.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace json {

namespace {

// Marks a binary value as a number text kept by the reader; JSON text never makes binary values.
constexpr std::uint8_t keptNumberSubtype = 0x4e;

// Whether truncating the double the library made of a number text gives what the text itself
// truncates to, out-of-range verdict included.
bool doubleTruncatesLikeText(double value, const std::string &text)
{
    const std::optional<std::int64_t> exact = truncatedNumber(text);
    const double truncated = std::trunc(value);
    const bool inRange = truncated >= -9.2233720368547758e18 && truncated < 9.2233720368547758e18;
    if (!exact)
        return !inRange;
    return inRange && std::int64_t(truncated) == *exact;
}

// The object type hides the positional access of the vector it is built on.
template <typename Members> auto &memberAt(Members &members, std::size_t position)
{
    return members.begin()[std::ptrdiff_t(position)];
}

// Builds the document from the parser's events. The library's own builder looks every key up
// by a scan of the object's members, which makes reading an object of n keys take n² steps;
// here an object past a few members gets a hash index of its keys while it is being read.
class _DocumentBuilder
{
public:
    explicit _DocumentBuilder(Json &root) : m_root(root) {}

    bool null() { return place(nullptr); }
    bool boolean(bool value) { return place(value); }
    bool number_integer(Json::number_integer_t value) { return place(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return place(value); }
    bool number_float(Json::number_float_t value, const Json::string_t &text)
    {
        if (doubleTruncatesLikeText(value, text))
            return place(value);
        return place(Json::binary(Json::binary_t::container_type(text.begin(), text.end()), keptNumberSubtype));
    }
    bool string(Json::string_t &value) { return place(std::move(value)); }
    bool binary(Json::binary_t &value) { return place(Json::binary(std::move(value))); }

    bool start_object(std::size_t)
    {
        checkDepth();
        m_open.push_back(_Open{.value = placed(Json::object()), .positions = {}});
        return true;
    }

    bool key(Json::string_t &key)
    {
        _Open &open = m_open.back();
        Json::object_t &members = open.value->get_ref<Json::object_t &>();
        const std::size_t position = positionOf(open, key);
        if (position < members.size()) {
            m_member = &memberAt(members, position).second;
            return true;
        }
        if (!open.positions.empty())
            open.positions.emplace(key, members.size());
        // Known to be new, so appended without the library's search.
        appendNewMember(*open.value, std::move(key), nullptr);
        if (open.positions.empty() && members.size() > kScannedMembers)
            for (std::size_t i = 0; i < members.size(); ++i)
                open.positions.emplace(memberAt(members, i).first, i);
        m_member = &members.back().second;
        return true;
    }

    bool end_object()
    {
        m_open.pop_back();
        return true;
    }

    bool start_array(std::size_t)
    {
        checkDepth();
        m_open.push_back(_Open{.value = placed(Json::array()), .positions = {}});
        return true;
    }

    bool end_array()
    {
        m_open.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &error)
    {
        throw ModelReadError(std::string("not valid JSON: ") + error.what());
    }

private:
    void checkDepth() const
    {
        if (m_open.size() >= maxNestingDepth)
            throw ModelReadError("nested deeper than " + std::to_string(maxNestingDepth) + " levels");
    }

    // Objects of a few members are searched by a scan, which beats hashing their keys.
    static constexpr std::size_t kScannedMembers = 8;

    // An object or array whose members are still being read. Its members are not touched while
    // a nested value is read, so the pointers into them stay valid.
    struct _Open
    {
        Json *value;
        std::unordered_map<std::string, std::size_t> positions;
    };

    static std::size_t positionOf(const _Open &open, const std::string &key)
    {
        const Json::object_t &members = open.value->get_ref<const Json::object_t &>();
        if (!open.positions.empty()) {
            const auto it = open.positions.find(key);
            return it == open.positions.end() ? members.size() : it->second;
        }
        for (std::size_t i = 0; i < members.size(); ++i)
            if (memberAt(members, i).first == key)
                return i;
        return members.size();
    }

    bool place(Json value)
    {
        placed(std::move(value));
        return true;
    }

    Json *placed(Json value)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json &container = *m_open.back().value;
        if (container.is_array()) {
            Json::array_t &items = container.get_ref<Json::array_t &>();
            items.push_back(std::move(value));
            return &items.back();
        }
        *m_member = std::move(value);
        return m_member;
    }

    Json &m_root;
    std::vector<_Open> m_open;
    // The member of the innermost open object whose key was read last.
    Json *m_member = nullptr;
};

} // namespace

Json readDocument(const std::string &text)
{
    Json document;
    _DocumentBuilder builder(document);
    try {
        Json::sax_parse(text, &builder);
    } catch (const Json::parse_error &error) {
        throw ModelReadError(std::string("not valid JSON: ") + error.what());
    }
    return document;
}

std::optional<std::string> keptNumberText(const Json &value)
{
    if (!value.is_binary())
        return std::nullopt;
    const Json::binary_t &bytes = value.get_binary();
    if (!bytes.has_subtype() || bytes.subtype() != keptNumberSubtype)
        return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

} // namespace json
