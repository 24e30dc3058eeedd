/*
 * Turns one class's timetable into the rows and look of the shared timetable grid, plus a subject
 * legend. rows builds a header row of day headings and one row per period, each with a P-number
 * label and one cell per day. look picks the colours and, for the compact size, smaller measures.
 * legend lists the subjects that appear anywhere in the timetable, in the order of the subjects
 * list.
 */
#include "class_week_grid.h"

#include "timetable_index.h"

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
    // Only Compact overrides the measures; Full keeps TimetableGridLook's defaults.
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
    // A lesson's fill is the subject colour at this opacity, slightly fainter in compact grids.
    const double tint = size == Size::Full ? 0.15 : 0.13;
    // The number of days comes from the timetable, not from dayNames; dayHeading is asked for each
    // index.
    const qsizetype days = timetable.entries.size();
    // A negative period count is treated as zero, which leaves only the header row.
    const qsizetype periods = std::max<std::int64_t>(0, periodsPerDay);

    QList<TimetableGridRow> rows;
    rows.reserve(periods + 1);
    TimetableGridRow header{.kind = TimetableGridRow::Kind::Header};
    header.cells.reserve(days + 1);
    header.cells.append(
        {.kind = TimetableGridCell::Kind::Text,
         .text = size == Size::Full ? QStringLiteral("Period") : QStringLiteral("Per."),
         .corner = true});
    for (qsizetype d = 0; d < days; ++d)
        header.cells.append({.kind = TimetableGridCell::Kind::Text,
                             .text = TimetableIndex::dayHeading(dayNames, d)});
    rows.append(header);

    const QColor white = theme::color(theme::surface);
    for (qsizetype p = 0; p < periods; ++p) {
        TimetableGridRow row;
        row.cells.reserve(days + 1);
        row.cells.append({.kind = TimetableGridCell::Kind::Text,
                          .text = QStringLiteral("P%1").arg(p + 1),
                          .fill = theme::color(theme::primaryContainer)});
        for (qsizetype d = 0; d < days; ++d) {
            const QList<TimetableEntry> &day = timetable.entries.at(d);
            // A day with fewer entries than periodsPerDay gets default cells: with 6 periods and a
            // 5-entry day, the sixth cell is a default cell.
            if (p >= day.size()) {
                row.cells.append(TimetableGridCell{});
                continue;
            }
            const TimetableEntry &entry = day.at(p);
            // An empty entry is a free period, filled with the surface colour.
            if (entry.isEmpty()) {
                row.cells.append({.kind = TimetableGridCell::Kind::Free, .fill = white});
                continue;
            }
            // Ids the index cannot resolve still give a lesson cell: an unknown subject shows "?"
            // with a neutral fill and hint-coloured badge, and an unknown teacher leaves the
            // detail empty.
            const Subject *subject = index.subject(entry.subjectId);
            const Teacher *teacher = index.teacher(entry.teacherId);
            row.cells.append({.kind = TimetableGridCell::Kind::Lesson,
                              .text = subject ? subject->name : QStringLiteral("?"),
                              .detail = teacher ? teacher->name : QString(),
                              .fill = subject ? theme::withOpacity(subject->color(), tint)
                                              : theme::color(theme::surfaceVariant),
                              .badge = subject ? theme::color(subject->color())
                                               : theme::color(theme::textHint)});
        }
        rows.append(row);
    }
    return rows;
}

QList<SubjectLegend::Entry> legend(const QList<Subject> &subjects, const ClassTimetable &timetable)
{
    QSet<QString> placed;
    for (const QList<TimetableEntry> &day : timetable.entries)
        for (const TimetableEntry &entry : day)
            if (entry.subjectId)
                placed.insert(*entry.subjectId);
    QList<SubjectLegend::Entry> entries;
    // The order follows subjects, not the timetable; a placed id missing from subjects gets no
    // entry.
    for (const Subject &subject : subjects)
        if (placed.contains(subject.id))
            entries.append({subject.name, theme::color(subject.color())});
    return entries;
}

} // namespace ClassWeekGrid
