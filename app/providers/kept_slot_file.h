#pragma once

#include <timetable_slot.h>

#include <QString>

// Writes the slot, renamed, as one local record (the form of an element of the stored slot
// list) into "kept timetables" under the folder, in a file named after it, and answers the
// file's path. Throws std::runtime_error when the file cannot be written.
QString keepSlotInFolder(const QString &folder, const TimetableSlot &slot, const QString &name);
