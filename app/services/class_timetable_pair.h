#pragma once

#include <school_class.h>
#include <timetable.h>
#include <timetable_slot.h>

#include <QList>

#include <algorithm>

// One row of the full print: a class and that class's timetable.
struct ClassTimetablePair
{
    SchoolClass schoolClass;
    ClassTimetable timetable;
};

// The rows of a saved timetable's full table: each of its timetables, in order, with the first
// of its classes of the timetable's class id; a timetable whose class has gone is left out.
inline QList<ClassTimetablePair> classTimetablePairs(const TimetableSlot &slot)
{
    QList<ClassTimetablePair> rows;
    for (const ClassTimetable &timetable : slot.timetables) {
        const auto found = std::find_if(
            slot.classes.cbegin(), slot.classes.cend(),
            [&](const SchoolClass &schoolClass) { return schoolClass.id == timetable.classId; });
        if (found != slot.classes.cend())
            rows.append(ClassTimetablePair{*found, timetable});
    }
    return rows;
}
