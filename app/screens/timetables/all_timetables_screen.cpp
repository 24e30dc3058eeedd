/*
 * Shows one class's timetable at a time, with a tab for each class that has one, or a placeholder
 * when there are none. _rows re-reads the provider on every rebuild and every provider
 * notification, and the tab controller keeps the selected position across rebuilds. Switching tabs
 * shows that row's legend and grid, and the full-view action emits the class and timetable of the
 * current tab.
 */
#include "all_timetables_screen.h"

#include "class_week_grid.h"
#include "timetable_index.h"
#include "timetable_placeholder.h"

#include <app_bar.h>
#include <material_icons.h>
#include <school_provider.h>
#include <style.h>
#include <subject_legend.h>
#include <theme.h>
#include <timetable_grid.h>
#include <view_tab_bar.h>

#include <QLabel>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

AllTimetablesScreen::AllTimetablesScreen(std::shared_ptr<SchoolProvider> provider, QWidget *parent)
    : QWidget(parent), _provider(std::move(provider)),
      // Read once, without listening: the first build corrects it when the rows differ.
      _tabController(TabSelection::initial(static_cast<int>(_provider->timetables().size())))
{
    setObjectName(QStringLiteral("allTimetablesScreen"));
    _build();
    _rebuild();
    _listenerId = _provider->addListener([this] { _rebuild(); });
}

AllTimetablesScreen::~AllTimetablesScreen()
{
    _provider->removeListener(_listenerId);
}

// Classes are taken in the provider's order and classes without a timetable are skipped, so a tab
// index is a position in this filtered list, not in classes().
QList<AllTimetablesScreen::Row> AllTimetablesScreen::_rows() const
{
    QList<Row> rows;
    for (const SchoolClass &schoolClass : _provider->classes())
        if (std::optional<ClassTimetable> timetable =
                _provider->getTimetableForClass(schoolClass.id))
            rows.append(Row{schoolClass, std::move(*timetable)});
    return rows;
}

void AllTimetablesScreen::_build()
{
    Style::setPage(this);
    _appBar = new AppBar(QStringLiteral("All Timetables"), this);
    _openFullViewAction = _appBar->addIconAction(
        MaterialIcons::icon(icons::openInFull, theme::color(theme::textOnDark)),
        QStringLiteral("Open full view"));
    _openFullViewAction->setObjectName(QStringLiteral("openFullViewAction"));
    connect(_openFullViewAction, &QToolButton::clicked, this, &AllTimetablesScreen::_openFullView);
    _tabBar = new ViewTabBar(_appBar);
    _appBar->setBottom(_tabBar);
    connect(_tabBar, &ViewTabBar::currentChanged, this, &AllTimetablesScreen::_select);

    auto *bodyHost = new QWidget(this);
    // Two pages: the placeholder and the legend-and-grid tab.
    _body = new QStackedLayout(bodyHost);
    _placeholder =
        makeTimetablePlaceholder(QStringLiteral("No timetables generated yet."), bodyHost);
    _body->addWidget(_placeholder);

    _tab = new QWidget(bodyHost);
    _tab->setObjectName(QStringLiteral("classTimetableTab"));
    _legend = new SubjectLegend(_tab);
    _grid = new TimetableGrid(ClassWeekGrid::look(ClassWeekGrid::Size::Compact), _tab);
    auto *tabColumn = new QVBoxLayout(_tab);
    tabColumn->setContentsMargins(0, 0, 0, 0);
    tabColumn->setSpacing(0);
    tabColumn->addWidget(_legend);
    tabColumn->addWidget(_grid, 1);
    _body->addWidget(_tab);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(_appBar);
    page->addWidget(bodyHost, 1);
}

void AllTimetablesScreen::_rebuild()
{
    const QList<Row> rows = _rows();
    const bool any = !rows.isEmpty();
    _openFullViewAction->setVisible(any);
    _tabBar->setVisible(any);
    // With no rows the tabs and the full-view action are hidden, and the tab controller is left as
    // it was.
    if (!any) {
        _body->setCurrentWidget(_placeholder);
        return;
    }
    // The controller gets the current row count before its index is used to pick the tab and the
    // shown row.
    _tabController.follow(static_cast<int>(rows.size()));
    QStringList names;
    names.reserve(rows.size());
    for (const Row &row : rows)
        names << row.schoolClass.name;
    _tabBar->setTabs(names, _tabController.index());
    _showTab(rows.at(_tabController.index()));
    _body->setCurrentWidget(_tab);
}

void AllTimetablesScreen::_showTab(const Row &row)
{
    const School &school = _provider->school();
    const QList<Subject> subjects = _provider->subjects();
    // Built again on each call from the current subjects and teachers, for the cell texts of the
    // grid.
    const TimetableIndex index(subjects, _provider->teachers());
    _legend->setEntries(ClassWeekGrid::legend(subjects, row.timetable));
    _grid->setRows(ClassWeekGrid::rows(ClassWeekGrid::Size::Compact, school.dayNames,
                                       school.periodsPerDay, row.timetable, index));
}

void AllTimetablesScreen::_select(int index)
{
    // A negative index, or the tab already shown, changes nothing, so the scroll position is kept.
    if (index < 0 || index == _tabController.index())
        return;
    _tabController.select(index);
    const QList<Row> rows = _rows();
    // The rows are read again, and an index past their end leaves the grid as it was.
    if (index < rows.size())
        _showTab(rows.at(index));
    // Another class's week starts at its first day and period.
    _grid->horizontalScrollBar()->setValue(0);
    _grid->verticalScrollBar()->setValue(0);
}

void AllTimetablesScreen::_openFullView()
{
    const QList<Row> rows = _rows();
    // Emits only when the selected position is still inside the current rows.
    if (_tabController.index() < rows.size()) {
        const Row &row = rows.at(_tabController.index());
        Q_EMIT classTimetableRequested(row.schoolClass, row.timetable);
    }
}
