#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace json {

// The value of a JSON number text with its fraction dropped (towards zero), computed from the
// decimal digits themselves: a double holds only 53 bits, so 9007199254740993.5 or
// 9223372036854775807.0 would come out as a neighbouring integer or outside the range. Absent
// when the result does not fit a signed 64-bit integer. The text must be JSON number syntax.
std::optional<std::int64_t> truncatedNumber(std::string_view text);

} // namespace json
