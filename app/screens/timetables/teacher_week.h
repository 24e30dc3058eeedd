#pragma once

#include "timetable_grid.h"

#include <school.h>
#include <school_class.h>
#include <subject.h>
#include <teacher.h>
#include <timetable.h>

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// One teacher's week, worked out from all class timetables: it is stored nowhere. Cell (d, p)
// holds the class and subject the teacher has then; where two classes hold the teacher in one
// period, the later timetable of the list wins.
struct TeacherWeek
{
    struct Lesson
    {
        QString classId;
        QString subjectId;
        bool operator==(const Lesson &) const = default;
    };

    // days × periods of the school's set-up; a class timetable's extra days or periods are
    // not looked at.
    QList<QList<std::optional<Lesson>>> cells;
    int lessons = 0;
    // Cells per subject id and per class id, each key in the order first met day by day.
    QList<std::pair<QString, int>> perSubject;
    QList<std::pair<QString, int>> perClass;

    static TeacherWeek of(const QString &teacherId, const School &school,
                          const QList<ClassTimetable> &timetables);

    // The school's cells that the teacher has free; never below 0.
    int freePeriods() const;

    // Periods of one class on one day, in period order: the lines of the breakdown by grade.
    struct DayLessons
    {
        int day = 0;
        QList<std::pair<int, QString>> periods; // (period, subject id)
        bool operator==(const DayLessons &) const = default;
    };
    struct ClassLessons
    {
        QString classId;
        int count = 0;
        QList<DayLessons> days;
        bool operator==(const ClassLessons &) const = default;
    };
    // One entry per class the teacher teaches, ordered by the classes' names compared code by
    // code; a class not among classes sorts as an empty name.
    QList<ClassLessons> byClass(const QList<SchoolClass> &classes) const;

    // The grid's rows: the header of day names, then one row per period.
    QList<TimetableGridRow> gridRows(const School &school, const QList<Subject> &subjects,
                                     const QList<SchoolClass> &classes) const;
};
