#pragma once

#include <school_class.h>
#include <timetable.h>

// One row of the full print: a class and that class's timetable.
struct ClassTimetablePair
{
    SchoolClass schoolClass;
    ClassTimetable timetable;
};
