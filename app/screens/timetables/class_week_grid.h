#pragma once

#include "subject_legend.h"
#include "timetable_grid.h"

#include <subject.h>
#include <timetable.h>

#include <QList>
#include <QStringList>

#include <cstdint>

class TimetableIndex;

// One class's week as a grid of periods by days, and the legend of the subjects it holds: the
// class timetable screen shows it at full size, each tab of all timetables a little smaller.
namespace ClassWeekGrid {

enum class Size
{
    Full,
    Compact
};

TimetableGridLook look(Size size);

// One column per day of the timetable, one row per period up to periodsPerDay; a day whose
// list is shorter leaves its later cells blank.
QList<TimetableGridRow> rows(Size size, const QStringList &dayNames, std::int64_t periodsPerDay,
                             const ClassTimetable &timetable, const TimetableIndex &index);

// The subjects of the list that the week places at least once, in the list's order.
QList<SubjectLegend::Entry> legend(const QList<Subject> &subjects, const ClassTimetable &timetable);

} // namespace ClassWeekGrid
