#pragma once

#include "json_support.h"

#include <string>

namespace json {

// Parses JSON text into a document whose objects keep the order of their keys, in time linear
// in the text: a repeated key keeps its first place and takes its last value. Throws
// ModelReadError for text that is not JSON.
Json readDocument(const std::string &text);

} // namespace json
