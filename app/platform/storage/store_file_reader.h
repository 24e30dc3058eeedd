#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>

#include <optional>

// Reads the text of the store file, a JSON object whose values are all strings, straight into
// the values, which stay in UTF-8: the file of five large saved timetables is tens of megabytes
// of escaped text, which a general JSON parser takes character by character and then copies
// twice more. Absent when the text is not exactly such an object; the caller then finds out why
// with a general parser. A repeated key takes its last value, as in a general parser, and is
// reported: the file then holds more than the values tell.
struct StoreFileText
{
    QMap<QString, QByteArray> values;
    bool repeatedKey = false;
};
std::optional<StoreFileText> readStoreFileText(QByteArrayView text);

// Reads one JSON string literal, quotes included, as the store file holds its values, into its
// UTF-8 text. Absent when the text is not exactly one.
std::optional<QByteArray> readStoreLiteral(QByteArrayView literal);

// UTF-8 text as a QString, a leading U+FEFF included: in a value it is text, not a byte order mark.
QString decodeStoredUtf8(QByteArrayView utf8);
