/*
 * Builds the class view once and refills its figures, chips, legend and grid on each rebuild. The
 * constructor builds the widgets, fills them with one _rebuild, and only then listens to both
 * providers; the destructor removes both listeners because their lambdas capture this. The class
 * and timetable stay the copies the screen was opened with, while subjects, teachers and the
 * school's set-up are read afresh on each rebuild. Print and export hand their work to
 * TimetablePrinting::start and do not wait for it.
 */
#include "timetable_view_screen.h"

#include "class_week_grid.h"
#include "timetable_index.h"
#include "workbook_export.h"

#include <account_provider.h>
#include <app_bar.h>
#include <chip.h>
#include <colour_band.h>
#include <flow_layout.h>
#include <material_icons.h>
#include <school_provider.h>
#include <style.h>
#include <subject_legend.h>
#include <summary_figure.h>
#include <theme.h>
#include <timetable_grid.h>

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Counts non-empty entries over every day and period the timetable holds, whether or not the
// school's set-up has them: 5 days × 6 periods with 3 empty gives 27.
int placedPeriods(const ClassTimetable &timetable)
{
    int count = 0;
    for (const QList<TimetableEntry> &day : timetable.entries)
        for (const TimetableEntry &entry : day)
            count += entry.isEmpty() ? 0 : 1;
    return count;
}

// The subject's name and its periods; a long name is cut, the periods stay.
Chip *subjectChip(const QString &name, const QString &periods, QRgb colour, QWidget *parent)
{
    auto *chip = new Chip(parent);
    chip->setText(QString(), name, periods);
    // Light text on the subject's colour at 0.85 opacity.
    chip->setColors(theme::color(theme::textOnDark), theme::withOpacity(colour, 0.85));
    chip->setObjectName(QStringLiteral("subjectChip"));
    return chip;
}

} // namespace

TimetableViewScreen::TimetableViewScreen(std::shared_ptr<SchoolProvider> school,
                                         std::shared_ptr<AccountProvider> account,
                                         SchoolClass schoolClass, ClassTimetable timetable,
                                         TimetablePrinting printing, QWidget *parent)
    : QWidget(parent), _school(std::move(school)), _account(std::move(account)),
      _class(std::move(schoolClass)), _timetable(std::move(timetable)),
      _printing(std::move(printing))
{
    setObjectName(QStringLiteral("timetableViewScreen"));
    // _build makes the widgets that _rebuild fills, and the listeners come last so no callback
    // runs before the widgets exist.
    _build();
    _rebuild();
    _schoolListener = _school->addListener([this] { _rebuild(); });
    _accountListener = _account->addListener([this] { _rebuild(); });
}

TimetableViewScreen::~TimetableViewScreen()
{
    // Without this a provider would go on calling _rebuild on a destroyed screen.
    _school->removeListener(_schoolListener);
    _account->removeListener(_accountListener);
}

void TimetableViewScreen::_build()
{
    Style::setPage(this);
    _appBar = new AppBar(_class.name + QStringLiteral(" Timetable"), this);
    const QColor white = theme::color(theme::textOnDark);
    QToolButton *print =
        _appBar->addIconAction(MaterialIcons::icon(icons::print, white), QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("printAction"));
    connect(print, &QToolButton::clicked, this, &TimetableViewScreen::_print);
    QToolButton *exportAction = _appBar->addIconAction(
        MaterialIcons::icon(icons::tableChart, white), QStringLiteral("Export to Excel"));
    exportAction->setObjectName(QStringLiteral("exportAction"));
    connect(exportAction, &QToolButton::clicked, this, &TimetableViewScreen::_export);

    _legend = new SubjectLegend(this);
    _grid = new TimetableGrid(ClassWeekGrid::look(ClassWeekGrid::Size::Full), this);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(_appBar);
    // _buildSummaryBar appends to this widget's layout, so it must run after the layout exists and
    // before the legend, which places the bar between the app bar and the legend.
    _buildSummaryBar();
    page->addWidget(_legend);
    page->addWidget(_grid, 1);
}

void TimetableViewScreen::_buildSummaryBar()
{
    auto *bar = new ColourBand(theme::color(theme::navy), this);
    bar->setObjectName(QStringLiteral("summaryBar"));
    _subjectsFigure = new SummaryFigure(icons::book, QStringLiteral("Subjects"), bar);
    _subjectsFigure->setObjectName(QStringLiteral("subjectsFigure"));
    _teachersFigure = new SummaryFigure(icons::person, QStringLiteral("Teachers"), bar);
    _teachersFigure->setObjectName(QStringLiteral("teachersFigure"));
    _periodsFigure = new SummaryFigure(icons::schedule, QStringLiteral("Periods/wk"), bar);
    _periodsFigure->setObjectName(QStringLiteral("periodsFigure"));

    auto *chips = new QWidget(bar);
    chips->setObjectName(QStringLiteral("subjectChips"));
    _subjectChips = new FlowLayout(chips, 6, 6, Qt::AlignRight);

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(20);
    row->addWidget(_subjectsFigure, 0, Qt::AlignTop);
    row->addWidget(_teachersFigure, 0, Qt::AlignTop);
    row->addWidget(_periodsFigure, 0, Qt::AlignTop);
    // A quarter of what is left stays free; the chips take the other three quarters.
    row->addStretch(1);
    row->addWidget(chips, 3);
    // layout() is the QVBoxLayout made in _build, which is what makes this cast hold.
    static_cast<QVBoxLayout *>(layout())->addWidget(bar);
}

void TimetableViewScreen::_rebuild()
{
    const School &school = _school->school();
    const QList<Subject> subjects = _school->subjects();
    const TimetableIndex index(subjects, _school->teachers());

    // This counts every assignment, including subjects the index does not know, whereas the chips
    // below leave those out.
    _subjectsFigure->setValue(QString::number(_class.subjectAssignments.size()));
    _teachersFigure->setValue(QString::number(_class.allTeacherIds().size()));
    _periodsFigure->setValue(QString::number(placedPeriods(_timetable)));

    QStringList names;
    QStringList periodTexts;
    QList<QRgb> colours;
    // A subject's periods are summed over its slots in 64 bits: slots of 2 and 3 periods give ":
    // 5".
    for (const auto &[subjectId, slots] : _class.subjectAssignments) {
        const Subject *subject = index.subject(subjectId);
        if (!subject)
            continue;
        std::int64_t periods = 0;
        for (const SubjectTeacherSlot &slot : slots)
            periods += slot.periods;
        names << subject->name;
        periodTexts << QStringLiteral(": ") + QString::number(periods);
        colours << subject->color();
    }
    // The chips are deleted and remade only when names, periods or colours differ from what they
    // show now.
    if (names != _chipNames || periodTexts != _chipPeriods || colours != _chipColours) {
        _chipNames = names;
        _chipPeriods = periodTexts;
        _chipColours = colours;
        QWidget *host = _subjectChips->parentWidget();
        // takeAt(0) until it returns null empties the layout; each item and the widget it holds
        // are both deleted.
        while (QLayoutItem *item = _subjectChips->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // The three lists were appended together, so index i matches across them.
        for (qsizetype i = 0; i < names.size(); ++i)
            _subjectChips->addWidget(
                subjectChip(names.at(i), periodTexts.at(i), colours.at(i), host));
    }

    _legend->setEntries(ClassWeekGrid::legend(subjects, _timetable));
    // Rows use the school's current day names and periods per day with the fixed timetable.
    _grid->setRows(ClassWeekGrid::rows(ClassWeekGrid::Size::Full, school.dayNames,
                                       school.periodsPerDay, _timetable, index));
}

void TimetableViewScreen::_print()
{
    // The print gets copies of the holders' data as they are at the click.
    _printing.start(_printing.printTimetable(_school->school(), _class, _school->subjects(),
                                             _school->teachers(), _timetable));
}

void TimetableViewScreen::_export()
{
    // this becomes a QPointer, so the export can tell when the screen has closed; an account
    // without an email passes the empty text.
    _printing.start(exportAndReport(this, _printing, _school->school(), _class,
                                    _school->subjects(), _school->teachers(), _timetable,
                                    _account->account().email.value_or(QString())));
}
