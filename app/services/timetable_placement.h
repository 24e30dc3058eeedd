#pragma once

#include "school_class.h"
#include "subject.h"
#include "timetable.h"

#include <QList>

#include <cstdint>

// How many of the periods that the classes ask for their generated weeks hold. The periods
// asked for count as the generator takes them: only the slots of subjects that exist, and
// only slots of more than 0 periods. A class without a generated week counts for nothing.
struct TimetablePlacement
{
    std::int64_t requested = 0;
    std::int64_t placed = 0;

    std::int64_t unplaced() const { return requested - placed; }

    static TimetablePlacement of(const QList<SchoolClass> &classes, const QList<Subject> &subjects,
                                 const QList<ClassTimetable> &timetables);
};
