#pragma once

#include <QByteArrayView>
#include <QMap>
#include <QString>

#include <optional>

// Reads the text of the store file, a JSON object whose values are all strings, straight into
// the values: the file of five large saved timetables is tens of megabytes of escaped text, which
// a general JSON parser takes character by character and then copies twice more. Absent when the
// text is not exactly such an object; the caller then finds out why with a general parser.
// A repeated key takes its last value.
std::optional<QMap<QString, QString>> readStoreFileText(QByteArrayView text);

// Reads one JSON string literal, quotes included, as the store file holds its values. Absent when
// the text is not exactly one.
std::optional<QString> readStoreLiteral(QByteArrayView literal);
