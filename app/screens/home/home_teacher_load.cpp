/*
 * Counts, for each teacher id, the filled periods across all class timetables and the names of the
 * classes those periods fall in; summary turns one such count into a tile's text.
 */
#include "home_teacher_load.h"

namespace {

const SchoolClass *findClass(const QList<SchoolClass> &classes, const QString &classId)
{
    for (const SchoolClass &schoolClass : classes) {
        if (schoolClass.id == classId)
            return &schoolClass;
    }
    return nullptr;
}

} // namespace

HomeTeacherLoad HomeTeacherLoad::of(const QString &teacherId,
                                    const QList<ClassTimetable> &timetables,
                                    const QList<SchoolClass> &classes)
{
    // The loads are computed for all teachers and one is taken; an id with no cells gets a default
    // load with zero periods.
    return ofAll(timetables, classes).value(teacherId);
}

QHash<QString, HomeTeacherLoad> HomeTeacherLoad::ofAll(const QList<ClassTimetable> &timetables,
                                                       const QList<SchoolClass> &classes)
{
    QHash<QString, HomeTeacherLoad> loads;
    for (const ClassTimetable &timetable : timetables) {
        // Looked up once per timetable: every counted cell of it names the same class.
        const SchoolClass *owner = findClass(classes, timetable.classId);
        for (const QList<TimetableEntry> &day : timetable.entries) {
            for (const TimetableEntry &entry : day) {
                // A cell without both a subject and a teacher is not counted.
                if (!entry.subjectId || !entry.teacherId)
                    continue;
                // operator[] inserts a default load on a teacher's first cell, so each teacher's
                // periods start counting from zero.
                HomeTeacherLoad &load = loads[*entry.teacherId];
                ++load.periods;
                // Two classes of the same name show it once, where it first appeared.
                if (owner && !load.classNames.contains(owner->name))
                    load.classNames.append(owner->name);
            }
        }
    }
    return loads;
}

QString HomeTeacherLoad::summary() const
{
    // For example, 12 periods in classes 7A and 7B give "12 periods · 7A, 7B".
    if (periods <= 0)
        return QStringLiteral("No periods assigned");
    return QStringLiteral("%1 periods \u00b7 %2")
        .arg(periods)
        .arg(classNames.join(QStringLiteral(", ")));
}
