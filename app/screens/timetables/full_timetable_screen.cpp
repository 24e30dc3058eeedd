/*
 * Shows every class's timetable in one grid and prints the same data. source() chooses what is
 * shown: the saved slot when one was given, otherwise the provider's current school, subjects and
 * teachers, plus each class that has a timetable. _rebuild runs at construction and on every
 * provider notification; it turns that source into rows through fullTableRows and dataCell, then
 * switches the stacked body between the placeholder and the grid. _print reads source() afresh, so
 * the printout matches what _rebuild would show.
 */
#include "full_timetable_screen.h"

#include "print_report.h"
#include "timetable_index.h"
#include "timetable_placeholder.h"

#include <app_bar.h>
#include <material_icons.h>
#include <school_provider.h>
#include <style.h>
#include <theme.h>
#include <timetable_grid.h>

#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The label column is wide enough for class names of up to three left-aligned lines. Corners are
// square, and band rows are 30 pixels high.
TimetableGridLook fullTableLook()
{
    TimetableGridLook look;
    look.labelColumnWidth = 124;
    look.dayColumnWidth = 140;
    look.headerHeight = 48;
    look.rowHeight = 64;
    look.bandHeight = 30;
    look.roundedCorners = false;
    look.headerFill = theme::color(theme::navy);
    look.labelFill = theme::color(theme::primaryContainer);
    look.labelText = theme::color(theme::navy);
    look.labelWeight = QFont::DemiBold;
    look.labelAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    look.labelMaxLines = 3;
    look.labelFontPixels = 13;
    look.detailText = theme::color(theme::textSecondary);
    look.detailMaxLines = 2;
    look.dashColour = theme::color(theme::textHint);
    look.dashFontPixels = 16;
    return look;
}

// One cell of a class's row: what the class has on day d in period p.
TimetableGridCell dataCell(const QList<QList<TimetableEntry>> &entries, qsizetype d, qsizetype p,
                           const TimetableIndex &index)
{
    const QColor white = theme::color(theme::surface);
    // A day or period beyond the class's own lists gives a plain white cell. This happens, for
    // example, when a class's timetable has fewer days than dayNames.
    if (d >= entries.size() || p >= entries.at(d).size())
        return {.fill = white};
    const TimetableEntry &entry = entries.at(d).at(p);
    if (entry.isEmpty())
        return {.kind = TimetableGridCell::Kind::Free, .fill = white};
    const Subject *subject = index.subject(entry.subjectId);
    const Teacher *teacher = index.teacher(entry.teacherId);
    // An unknown subject falls back to the hint colour and the text "?", so the slot still shows.
    const QRgb colour = subject ? subject->color() : theme::textHint;
    return {.kind = TimetableGridCell::Kind::Lesson,
            .text = subject ? subject->name : QStringLiteral("?"),
            .detail = teacher ? teacher->name : QString(),
            .fill = theme::withOpacity(colour, 0.1),
            .badge = theme::color(colour)};
}

// The header, then per period its band and one row per class.
QList<TimetableGridRow> fullTableRows(const QList<ClassTimetablePair> &pairs,
                                      const QStringList &dayNames, std::int64_t periodsPerDay,
                                      const TimetableIndex &index)
{
    // The columns here follow dayNames, unlike ClassWeekGrid::rows. dataCell supplies blank cells
    // for any days a class lacks.
    const qsizetype days = dayNames.size();
    const qsizetype periods = std::max<std::int64_t>(0, periodsPerDay);
    QList<TimetableGridRow> rows;
    // One header, then per period a band plus one row per class. For example, 8 periods and 3
    // classes give 1 + 8 × (1 + 3) = 33 rows.
    rows.reserve(1 + periods * (1 + pairs.size()));

    TimetableGridRow header{.kind = TimetableGridRow::Kind::Header};
    header.cells.append({.kind = TimetableGridCell::Kind::Text, .text = QStringLiteral("Class")});
    for (const QString &name : dayNames)
        header.cells.append({.kind = TimetableGridCell::Kind::Text, .text = name});
    rows.append(header);

    for (qsizetype p = 0; p < periods; ++p) {
        TimetableGridRow band{.kind = TimetableGridRow::Kind::Band,
                              .fill = theme::color(theme::periodBands.at(
                                  static_cast<std::size_t>(p) % theme::periodBands.size()))};
        band.cells.append({.kind = TimetableGridCell::Kind::Text,
                           .text = QStringLiteral("Period %1").arg(p + 1)});
        // Pads the band with default cells so it is as wide as the class rows: the label plus one
        // cell per day.
        band.cells.resize(days + 1);
        rows.append(band);
        for (const ClassTimetablePair &pair : pairs) {
            TimetableGridRow row;
            row.cells.reserve(days + 1);
            row.cells.append({.kind = TimetableGridCell::Kind::Text,
                              .text = pair.schoolClass.name,
                              .fill = theme::color(theme::primaryContainer)});
            for (qsizetype d = 0; d < days; ++d)
                row.cells.append(dataCell(pair.timetable.entries, d, p, index));
            rows.append(row);
        }
    }
    return rows;
}

} // namespace

FullTimetableScreen::FullTimetableScreen(std::shared_ptr<SchoolProvider> provider,
                                         std::optional<TimetableSlot> savedTimetable,
                                         TimetablePrinting printing, QWidget *parent)
    : QWidget(parent), _provider(std::move(provider)), _savedTimetable(std::move(savedTimetable)),
      _printing(std::move(printing))
{
    setObjectName(QStringLiteral("fullTimetableScreen"));
    _build();
    // _build has to run first because _rebuild writes into _appBar, _body and _grid.
    _rebuild();
    // The listener captures this, so its id is kept for the destructor to remove it.
    _listenerId = _provider->addListener([this] { _rebuild(); });
}

FullTimetableScreen::~FullTimetableScreen()
{
    _provider->removeListener(_listenerId);
}

FullTimetableScreen::Source FullTimetableScreen::source() const
{
    Source source;
    // A saved slot is shown exactly as stored. Provider notifications still call _rebuild, but
    // this branch reads nothing from the provider.
    if (_savedTimetable) {
        const TimetableSlot &slot = *_savedTimetable;
        source.title = slot.name;
        source.school = slot.school;
        source.subjects = slot.subjects;
        source.teachers = slot.teachers;
        source.rows = classTimetablePairs(slot);
        return source;
    }
    source.title = QStringLiteral("Full Timetable");
    source.school = _provider->school();
    source.subjects = _provider->subjects();
    source.teachers = _provider->teachers();
    // Classes without a timetable are left out, and the row order follows the provider's class
    // list.
    for (const SchoolClass &schoolClass : _provider->classes())
        if (std::optional<ClassTimetable> timetable =
                _provider->getTimetableForClass(schoolClass.id))
            source.rows.append(ClassTimetablePair{schoolClass, std::move(*timetable)});
    return source;
}

void FullTimetableScreen::_build()
{
    Style::setPage(this);
    _appBar = new AppBar(QString(), this);
    QToolButton *print =
        _appBar->addIconAction(MaterialIcons::icon(icons::print, theme::color(theme::textOnDark)),
                               QStringLiteral("Print Full Timetable"));
    print->setObjectName(QStringLiteral("printAction"));
    connect(print, &QToolButton::clicked, this, &FullTimetableScreen::_print);

    auto *bodyHost = new QWidget(this);
    _body = new QStackedLayout(bodyHost);
    _placeholder =
        makeTimetablePlaceholder(QStringLiteral("No timetables generated yet."), bodyHost);
    _body->addWidget(_placeholder);
    _grid = new TimetableGrid(fullTableLook(), bodyHost);
    _body->addWidget(_grid);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(_appBar);
    page->addWidget(bodyHost, 1);
}

void FullTimetableScreen::_rebuild()
{
    const Source shown = source();
    _appBar->setTitle(shown.title);
    // With no rows the placeholder is shown and the grid keeps its old rows while hidden.
    if (shown.rows.isEmpty()) {
        _body->setCurrentWidget(_placeholder);
        return;
    }
    _grid->setRows(fullTableRows(shown.rows, shown.school.dayNames, shown.school.periodsPerDay,
                                 TimetableIndex(shown.subjects, shown.teachers)));
    _body->setCurrentWidget(_grid);
}

void FullTimetableScreen::_print()
{
    // Not const, so that each part can be moved into the print call.
    Source shown = source();
    // The screen is the anchor, so the outcome message appears over it only while it still exists.
    _printing.start(printAndReport(
        this, _printing.printFullTimetable(std::move(shown.rows), std::move(shown.school),
                                           std::move(shown.subjects), std::move(shown.teachers))));
}
