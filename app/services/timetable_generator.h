#pragma once

#include "school.h"
#include "school_class.h"
#include "subject.h"
#include "teacher.h"
#include "timetable.h"

#include <QList>

#include <stdexcept>

class TimetableGenerationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Places every teacher's weekly share of every subject into free cells of each class's week at
// random, never putting a teacher into two classes in the same cell.
class TimetableGenerator
{
public:
    TimetableGenerator() = delete;

    // Throws TimetableGenerationError when the week's shape makes placing impossible.
    static QList<ClassTimetable> generate(const QList<SchoolClass> &classes, const School &school,
                                          const QList<Subject> &subjects,
                                          const QList<Teacher> &teachers);
};
