#include "timetable_generator.h"

QList<ClassTimetable> TimetableGenerator::generate(const QList<SchoolClass> &, const School &,
                                                   const QList<Subject> &, const QList<Teacher> &)
{
    throw TimetableGenerationError("not built yet");
}
