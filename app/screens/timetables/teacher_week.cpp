/*
 * Works out one teacher's week from the class timetables and turns it into the teacher screen's
 * counts, per-class groups and grid rows. of() fills a days × periods table of optional lessons
 * and then counts lessons per subject and per class from that table. freePeriods, byClass and
 * gridRows read only that table and those counts, so they need a week made by of(). gridRows looks
 * names up through a TimetableIndex that holds subjects only, and through a class-name hash.
 */
#include "teacher_week.h"

#include "timetable_index.h"
#include "week_grid_rows.h"

#include <theme.h>

#include <algorithm>

namespace {

// Adds one to key's count, or appends key with a count of 1 when it is new; the linear scan keeps
// the first-met order that a hash would lose.
void count(QList<std::pair<QString, int>> &counts, const QString &key)
{
    for (auto &[known, n] : counts) {
        if (known == key) {
            ++n;
            return;
        }
    }
    counts.append({key, 1});
}

// The first class with the id, or nullptr; the pointer points into classes and holds only while
// that list is unchanged.
const SchoolClass *findClass(const QList<SchoolClass> &classes, const QString &id)
{
    const auto found =
        std::find_if(classes.cbegin(), classes.cend(),
                     [&](const SchoolClass &schoolClass) { return schoolClass.id == id; });
    return found == classes.cend() ? nullptr : &*found;
}

} // namespace

TeacherWeek TeacherWeek::of(const QString &teacherId, const School &school,
                            const QList<ClassTimetable> &timetables)
{
    // A negative count from the set-up becomes 0, so fill() never gets a negative size and the
    // table is simply empty.
    const qsizetype days = std::max<std::int64_t>(0, school.numberOfDays);
    const qsizetype periods = std::max<std::int64_t>(0, school.periodsPerDay);
    TeacherWeek week;
    // Every day gets its own list of periods empty cells, so the table is days × periods whatever
    // the timetables hold.
    week.cells.fill(QList<std::optional<Lesson>>(periods), days);
    for (const ClassTimetable &timetable : timetables) {
        // A timetable shorter than the set-up fills only the days it has: with 5 school days and 3
        // entry days, d runs 0 to 2.
        const qsizetype shownDays = std::min(days, timetable.entries.size());
        for (qsizetype d = 0; d < shownDays; ++d) {
            const QList<TimetableEntry> &day = timetable.entries.at(d);
            const qsizetype shownPeriods = std::min(periods, day.size());
            for (qsizetype p = 0; p < shownPeriods; ++p) {
                const TimetableEntry &entry = day.at(p);
                // An entry without a subject is skipped even when the teacher matches.
                if (entry.subjectId && entry.teacherId == teacherId)
                    week.cells[d][p] = Lesson{timetable.classId, *entry.subjectId};
            }
        }
    }
    // Counting from the finished table, not while filling, means a clash counts once: two classes
    // in one cell give 1 lesson, for the class that won the cell.
    for (const QList<std::optional<Lesson>> &day : std::as_const(week.cells)) {
        for (const std::optional<Lesson> &lesson : day) {
            if (!lesson)
                continue;
            ++week.lessons;
            count(week.perSubject, lesson->subjectId);
            count(week.perClass, lesson->classId);
        }
    }
    return week;
}

// Every cell of the table minus the lessons: 5 days × 6 periods with 22 lessons gives 30 − 22 = 8.
int TeacherWeek::freePeriods() const
{
    qsizetype all = 0;
    for (const auto &day : cells)
        all += day.size();
    return std::max(0, static_cast<int>(all) - lessons);
}

// Groups start in perClass order, then each scans the whole table day by day and period by period,
// so its periods come in period order; a day without the class is left out.
QList<TeacherWeek::ClassLessons> TeacherWeek::byClass(const QList<SchoolClass> &classes) const
{
    QList<ClassLessons> groups;
    for (const auto &[classId, n] : perClass)
        groups.append(ClassLessons{.classId = classId, .count = n});
    for (ClassLessons &group : groups) {
        for (qsizetype d = 0; d < cells.size(); ++d) {
            DayLessons day{.day = static_cast<int>(d)};
            for (qsizetype p = 0; p < cells.at(d).size(); ++p) {
                const std::optional<Lesson> &lesson = cells.at(d).at(p);
                if (lesson && lesson->classId == group.classId)
                    day.periods.append({static_cast<int>(p), lesson->subjectId});
            }
            if (!day.periods.isEmpty())
                group.days.append(day);
        }
    }
    // A class missing from classes gives an empty name, which sorts first.
    const auto nameOf = [&](const QString &classId) {
        const SchoolClass *schoolClass = findClass(classes, classId);
        return schoolClass ? schoolClass->name : QString();
    };
    // Stable, so classes with equal names, such as two missing ones, keep the order they were
    // first met in.
    std::stable_sort(
        groups.begin(), groups.end(), [&](const ClassLessons &a, const ClassLessons &b) {
            return QString::compare(nameOf(a.classId), nameOf(b.classId), Qt::CaseSensitive) < 0;
        });
    return groups;
}

QList<TimetableGridRow> TeacherWeek::gridRows(const School &school, const QList<Subject> &subjects,
                                              const QList<SchoolClass> &classes) const
{
    // Only subjects are looked up here, so the index gets no teachers.
    const TimetableIndex index(subjects, {});
    QHash<QString, QString> classNames;
    for (const SchoolClass &schoolClass : classes)
        classNames.insert(schoolClass.id, schoolClass.name);

    const qsizetype days = cells.size();
    const qsizetype periods = std::max<std::int64_t>(0, school.periodsPerDay);
    QList<TimetableGridRow> rows;
    // One header row, then one row per period.
    rows.reserve(periods + 1);
    rows.append(WeekGridRows::header(QStringLiteral("Per."), school.dayNames, days));

    const QColor white = theme::color(theme::surface);
    for (qsizetype p = 0; p < periods; ++p) {
        TimetableGridRow row;
        row.cells.reserve(days + 1);
        row.cells.append(WeekGridRows::periodLabel(p, theme::color(theme::teachersContainer)));
        for (qsizetype d = 0; d < days; ++d) {
            const std::optional<Lesson> &lesson = cells.at(d).at(p);
            if (!lesson) {
                // A free period is a plain cell on the surface colour.
                row.cells.append({.kind = TimetableGridCell::Kind::Free, .fill = white});
                continue;
            }
            // The detail line is the class's name, empty for an unknown class; an unknown subject
            // shows "?", and the subject's colour is used at 0.13 opacity.
            row.cells.append(WeekGridRows::lesson(index.subject(lesson->subjectId),
                                                  classNames.value(lesson->classId), 0.13));
        }
        rows.append(row);
    }
    return rows;
}
