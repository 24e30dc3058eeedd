#pragma once

#include "json_support.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace json {

// Deeper nesting than this is refused. The deepest real document (a slot's class timetables) is
// five levels deep; without a limit, deeply nested text would exhaust the stack wherever a
// document is copied or compared, which the library does recursively.
inline constexpr std::size_t maxNestingDepth = 256;

// Parses JSON text into a document whose objects keep the order of their keys, in time linear
// in the text: a repeated key keeps its first place and takes its last value. Throws
// ModelReadError for text that is not JSON or is nested deeper than maxNestingDepth.
//
// A number with a fraction or an exponent whose double would truncate to another integer than
// the text itself (9007199254740993.5, 9223372036854775807.0, -9223372036854775809) is kept as
// its text, in a binary value tagged as such, for numberAsInteger to read exactly.
Json readDocument(const std::string &text);

// The number text kept by readDocument, when `value` is one.
std::optional<std::string> keptNumberText(const Json &value);

} // namespace json
