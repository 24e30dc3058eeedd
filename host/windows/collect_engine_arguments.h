#pragma once

#include <string>
#include <vector>

// The program's command-line arguments without the program name, as UTF-8, read again from the
// process. An argument that is not valid UTF-16 becomes an empty one, so that the count is kept;
// a command line that cannot be split gives none.
std::vector<std::string> CollectEngineArguments();

// The UTF-8 form of a zero-terminated UTF-16 string; empty for none and for text that is not valid
// UTF-16 (an unpaired surrogate).
std::string WideToUtf8(const wchar_t *text);
