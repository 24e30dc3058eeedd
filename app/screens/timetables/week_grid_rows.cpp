/*
 * Builds the grid rows and cells that both week grids share, each from its arguments alone.
 */
#include "week_grid_rows.h"

#include "timetable_index.h"

#include <theme.h>

namespace WeekGridRows {

// The row has days + 1 cells; a day beyond the named ones is headed "Day" and its number.
TimetableGridRow header(const QString &corner, const QStringList &dayNames, qsizetype days)
{
    TimetableGridRow row{.kind = TimetableGridRow::Kind::Header};
    row.cells.reserve(days + 1);
    row.cells.append({.kind = TimetableGridCell::Kind::Text, .text = corner, .corner = true});
    for (qsizetype d = 0; d < days; ++d)
        row.cells.append({.kind = TimetableGridCell::Kind::Text,
                          .text = TimetableIndex::dayHeading(dayNames, d)});
    return row;
}

// Periods count from 0, so period 0 is labelled "P1".
TimetableGridCell periodLabel(qsizetype period, const QColor &fill)
{
    return {.kind = TimetableGridCell::Kind::Text,
            .text = QStringLiteral("P%1").arg(period + 1),
            .fill = fill};
}

// A known subject gives a tinted fill and a badge in its full colour; an unknown one gets the
// surface-variant fill and the hint colour badge.
TimetableGridCell lesson(const Subject *subject, const QString &detail, double tint)
{
    return {.kind = TimetableGridCell::Kind::Lesson,
            .text = subject ? subject->name : QStringLiteral("?"),
            .detail = detail,
            .fill = subject ? theme::withOpacity(subject->color(), tint)
                            : theme::color(theme::surfaceVariant),
            .badge = subject ? theme::color(subject->color()) : theme::color(theme::textHint)};
}

} // namespace WeekGridRows
