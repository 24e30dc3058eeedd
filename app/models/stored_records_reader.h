#pragma once

#include "json_support.h"

#include <QByteArrayView>

#include <functional>
#include <optional>
#include <vector>

namespace json {

// Reads the stored slot list, a JSON array of objects whose members are strings or null,
// straight from its UTF-8 text (valid UTF-8, as the store and QString::toUtf8 give it) and hands
// each object on as soon as it is read. The list of five large saved timetables is tens of
// megabytes of escaped JSON text; this reads it in one pass, copying the runs between escapes,
// without holding all of it as a document.
//
// False when the text is not exactly such an array (another kind of value, invalid JSON); the
// objects handed on so far must then be set aside and the text read by the general parser.
bool readStoredRecords(QByteArrayView text, const std::function<void(Json &&record)> &take);

// The texts of the elements of a JSON array, told apart by the array's own brackets, commas and
// strings alone, so that an element that no parser takes (nested too deeply, a number out of
// range, a lone surrogate escape) costs only itself. Absent when the array itself does not hold
// together: unclosed, an empty element, or text after it.
std::optional<std::vector<QByteArrayView>> arrayElementTexts(QByteArrayView text);

} // namespace json
