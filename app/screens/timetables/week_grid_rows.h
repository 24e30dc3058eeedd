#pragma once

#include "timetable_grid.h"

#include <subject.h>

#include <QColor>
#include <QString>
#include <QStringList>

// The parts that a class's week and a teacher's week draw alike: the heading row of days, the
// period labels and a lesson's cell.
namespace WeekGridRows {

// The corner text, then one heading per day.
TimetableGridRow header(const QString &corner, const QStringList &dayNames, qsizetype days);

// "P1", "P2", ... on the label column's fill.
TimetableGridCell periodLabel(qsizetype period, const QColor &fill);

// A lesson of subject (nullptr when the subject is unknown: "?" on a neutral badge) with the
// detail line below it; the cell takes the subject's colour at the given opacity.
TimetableGridCell lesson(const Subject *subject, const QString &detail, double tint);

} // namespace WeekGridRows
