/*
 * Matches each class to its timetable by classId and counts, for that class, the periods its
 * assignments ask for and the cells its timetable fills. A set of subject ids drops assignments to
 * unknown subjects. The hash keeps a pointer to the first timetable for each class id, and that
 * pointer stays valid while timetables lives.
 */
#include "timetable_placement.h"

#include <QHash>
#include <QSet>

TimetablePlacement TimetablePlacement::of(const QList<SchoolClass> &classes,
                                          const QList<Subject> &subjects,
                                          const QList<ClassTimetable> &timetables)
{
    QSet<QString> subjectIds;
    for (const Subject &subject : subjects)
        subjectIds.insert(subject.id);
    // The first timetable of a class is the one shown for it.
    QHash<QString, const ClassTimetable *> timetableOf;
    for (const ClassTimetable &timetable : timetables)
        if (!timetableOf.contains(timetable.classId))
            timetableOf.insert(timetable.classId, &timetable);

    TimetablePlacement placement;
    for (const SchoolClass &schoolClass : classes) {
        const ClassTimetable *timetable = timetableOf.value(schoolClass.id);
        if (!timetable)
            continue;
        for (const auto &[subjectId, slots] : schoolClass.subjectAssignments) {
            if (!subjectIds.contains(subjectId))
                continue;
            for (const SubjectTeacherSlot &slot : slots)
                if (slot.periods > 0)
                    placement.requested += slot.periods;
        }
        // Every non-empty cell counts whatever its subject, so placed can exceed requested and
        // unplaced can go below 0.
        for (const QList<TimetableEntry> &day : timetable->entries)
            for (const TimetableEntry &entry : day)
                if (!entry.isEmpty())
                    ++placement.placed;
    }
    return placement;
}
