#pragma once

#include "timetable.h"

#include <QList>

#include <optional>
#include <string_view>

// Reads the class timetables' JSON text in the exact form ClassTimetable::listToJson writes it
// (compact, keys in field order, plain texts without escapes), straight into the models without
// building a document: the timetables are most of a large school's stored text. Absent for text
// in any other form, valid or not, which the general reader then takes.
std::optional<QList<ClassTimetable>> readWrittenTimetables(std::string_view text);
