#pragma once

#include <string>

// JSON text of `depth` objects nested in each other, each with a member after the nested one:
// the shape whose reading once copied every nested value again at each level.
inline std::string nestedObjectsText(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += R"({"a":)";
    text += "1";
    for (int i = 0; i < depth; ++i)
        text += R"(,"b":1})";
    return text;
}
