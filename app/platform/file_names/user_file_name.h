#pragma once

#include <QString>

// File names made from text the user typed. Names of schools, classes and timetables may be
// hundreds of characters long and hold control characters, while a file system takes a name of
// at most a few hundred bytes; these helpers make any such text into a name that can be written.
namespace UserFileName {

// The text with every control character (U+0000 to U+001F and U+007F) replaced by
// `replacement`, or dropped when `replacement` is null.
QString withoutControlCharacters(const QString &text, QChar replacement = QChar());

// The most bytes one name in `folder` may take; 255, the common limit, when the folder cannot
// tell (it may not exist yet).
qsizetype nameLimitInBytes(const QString &folder);

// `stem` + `suffix`, with `stem` shortened so that the whole name fits in `limitInBytes` bytes of
// the file system's encoding. The cut falls where a character ends, never inside an emoji or
// between a letter and its accents; only a single character longer than the limit is cut
// inside. `suffix` (such as ".pdf") is kept whole.
QString fitted(const QString &stem, const QString &suffix, qsizetype limitInBytes);

// A name for a new file in `folder`: `stem` + `suffix` fitted to the folder's limit, or, when
// a file of that name is there, the first free of `stem` + " 2" + `suffix`, " 3", ... (each
// fitted). Control characters in `stem` become "_".
QString unique(const QString &folder, const QString &stem, const QString &suffix);

} // namespace UserFileName
