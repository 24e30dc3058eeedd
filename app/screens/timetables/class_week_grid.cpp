/*
 * Builds the pieces of one class's week grid. look picks the colours and, for the compact size
 * only, smaller measures. rows turns the timetable into a header row and then one row per period,
 * reading each day's entry list by period index. legend lists the subjects the week uses. Subjects
 * and teachers are looked up through the TimetableIndex passed in, and drawing is left to the grid
 * that receives these rows.
 */
#include "class_week_grid.h"

#include "timetable_index.h"
#include "week_grid_rows.h"

#include <theme.h>

#include <QSet>

#include <algorithm>

namespace ClassWeekGrid {

TimetableGridLook look(Size size)
{
    TimetableGridLook look;
    look.headerFill = theme::color(theme::navy);
    look.labelFill = theme::color(theme::primaryContainer);
    look.labelText = theme::color(theme::textPrimary);
    look.detailText = theme::color(theme::textSecondary);
    look.dashColour = theme::color(theme::textHint);
    // Full size keeps TimetableGridLook's default measures; only Compact overrides the sizes and
    // font pixels.
    if (size == Size::Compact) {
        look.labelColumnWidth = 56;
        look.dayColumnWidth = 112;
        look.headerHeight = 44;
        look.rowHeight = 58;
        look.headerFontPixels = 13;
        look.labelFontPixels = 13;
        look.badgeFontPixels = 11;
        look.detailFontPixels = 10;
        look.dashFontPixels = 18;
    }
    return look;
}

QList<TimetableGridRow> rows(Size size, const QStringList &dayNames, std::int64_t periodsPerDay,
                             const ClassTimetable &timetable, const TimetableIndex &index)
{
    // Lesson fills are slightly paler in the compact tabs: 0.15 at full size against 0.13.
    const double tint = size == Size::Full ? 0.15 : 0.13;
    // The column count is the number of day lists in the timetable, not the number of day names
    // passed in.
    const qsizetype days = timetable.entries.size();
    // A negative periodsPerDay is treated as zero, which leaves only the header row.
    const qsizetype periods = std::max<std::int64_t>(0, periodsPerDay);

    QList<TimetableGridRow> rows;
    rows.reserve(periods + 1);
    rows.append(WeekGridRows::header(
        size == Size::Full ? QStringLiteral("Period") : QStringLiteral("Per."), dayNames, days));

    const QColor white = theme::color(theme::surface);
    for (qsizetype p = 0; p < periods; ++p) {
        TimetableGridRow row;
        row.cells.reserve(days + 1);
        row.cells.append(WeekGridRows::periodLabel(p, theme::color(theme::primaryContainer)));
        for (qsizetype d = 0; d < days; ++d) {
            const QList<TimetableEntry> &day = timetable.entries.at(d);
            // With periodsPerDay 8 and a day holding 6 entries, periods 6 and 7 of that day get a
            // default-constructed cell.
            if (p >= day.size()) {
                row.cells.append(TimetableGridCell{});
                continue;
            }
            const TimetableEntry &entry = day.at(p);
            // A free slot becomes a white Free cell, which is drawn differently from the default
            // cell used past the end of a day's list.
            if (entry.isEmpty()) {
                row.cells.append({.kind = TimetableGridCell::Kind::Free, .fill = white});
                continue;
            }
            // A teacher that cannot be found leaves the detail text empty. The subject lookup
            // result is passed on unchanged.
            const Teacher *teacher = index.teacher(entry.teacherId);
            row.cells.append(WeekGridRows::lesson(index.subject(entry.subjectId),
                                                  teacher ? teacher->name : QString(), tint));
        }
        rows.append(row);
    }
    return rows;
}

QList<SubjectLegend::Entry> legend(const QList<Subject> &subjects, const ClassTimetable &timetable)
{
    // Collects the ids of subjects placed anywhere in the week. Entries without a subject id add
    // nothing.
    QSet<QString> placed;
    for (const QList<TimetableEntry> &day : timetable.entries)
        for (const TimetableEntry &entry : day)
            if (entry.subjectId)
                placed.insert(*entry.subjectId);
    QList<SubjectLegend::Entry> entries;
    // Looping over subjects rather than the set keeps the list's order and drops placed ids that
    // have no subject in the list.
    for (const Subject &subject : subjects)
        if (placed.contains(subject.id))
            entries.append({subject.name, theme::color(subject.color())});
    return entries;
}

} // namespace ClassWeekGrid
