#pragma once

#include "class_timetable_pair.h"
#include "printed_sheet.h"
#include "timetable_lookups.h"

#include <school.h>
#include <school_class.h>
#include <teacher.h>
#include <timetable.h>

#include <QList>
#include <QString>
#include <optional>

// One lesson of a teacher's week.
struct TeacherLesson
{
    QString cls;
    QString subject;

    bool operator==(const TeacherLesson &) const = default;
};

// [day][period]; an empty cell is a period without a lesson.
using TeacherWeek = QList<QList<std::optional<TeacherLesson>>>;

// The views that the print operations lay out and capture: a title, a subtitle and a table on
// white, as wide as they are given and as tall as their content. Built from values only, so a
// print builds them on a worker thread.
class PrintedViews
{
public:
    PrintedViews() = delete;

    static PrintedSheet classView(const School &school, const SchoolClass &schoolClass,
                                  const TimetableLookups &lookups, const ClassTimetable &timetable);

    // The teacher's lessons from every class timetable whose class is known, over the school's
    // named days and its periods. Where two classes hold the teacher in one period, the later
    // timetable wins.
    static TeacherWeek teacherWeek(const QList<SchoolClass> &classes, const School &school,
                                   const TimetableLookups &lookups, const Teacher &teacher,
                                   const QList<ClassTimetable> &timetables);
    static PrintedSheet teacherView(const School &school, const Teacher &teacher,
                                    const TeacherWeek &week);

    static PrintedSheet fullView(const QList<ClassTimetablePair> &rows, const School &school,
                                 const TimetableLookups &lookups);
};
