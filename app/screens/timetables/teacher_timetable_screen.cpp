/*
 * Shows one teacher's week at a time, with a tab for each teacher. The constructor picks the
 * starting tab from initialTeacherId and builds the widgets once. _rebuild runs on every provider
 * notification to refresh the tabs and the selected teacher. _showTeacher computes a TeacherWeek
 * from the provider's timetables and feeds it to the summary figures, the free chip, the grid and
 * the grade breakdown. _select switches teachers and scrolls back to the top, and _print prints
 * the selected teacher, clamping the index to the current list.
 */
#include "teacher_timetable_screen.h"

#include "print_report.h"
#include "teacher_grade_breakdown.h"
#include "teacher_week.h"
#include "timetable_placeholder.h"

#include <app_bar.h>
#include <badge.h>
#include <chip.h>
#include <colour_band.h>
#include <material_icons.h>
#include <school_provider.h>
#include <scrolling_page.h>
#include <style.h>
#include <summary_figure.h>
#include <theme.h>
#include <timetable_grid.h>
#include <view_tab_bar.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int tabBadgeSize = 24;

// The tab's round badge: the teacher's initial on translucent white.
QIcon tabBadge(const QString &name)
{
    // The initial is drawn on a circle of white at 25% opacity, so the tab colour shows through.
    return QIcon(badge::letter(badge::initialOf(name), theme::withOpacity(theme::textOnDark, 0.25),
                               badge::Shape::Circle, QFont(QString::fromLatin1(theme::fontFamily)),
                               tabBadgeSize));
}

TimetableGridLook teacherGridLook()
{
    TimetableGridLook look;
    look.labelColumnWidth = 60;
    look.dayColumnWidth = 124;
    look.headerHeight = 48;
    look.rowHeight = 62;
    look.headerFill = theme::color(theme::teachersAccent);
    look.labelFill = theme::color(theme::teachersContainer);
    look.labelText = theme::color(theme::teachersAccent);
    look.detailText = theme::color(theme::deepPurple);
    look.dashColour = theme::color(theme::divider);
    return look;
}

QString freeText(int n)
{
    return QStringLiteral("%1 free period%2").arg(n).arg(n == 1 ? QString() : QStringLiteral("s"));
}

int indexOfTeacher(const QList<Teacher> &teachers, const std::optional<QString> &id)
{
    // A missing id or an unmatched id selects index 0. An empty list also gives 0.
    if (!id)
        return 0;
    const auto found = std::find_if(teachers.cbegin(), teachers.cend(),
                                    [&](const Teacher &teacher) { return teacher.id == *id; });
    return found == teachers.cend() ? 0 : static_cast<int>(found - teachers.cbegin());
}

} // namespace

TeacherTimetableScreen::TeacherTimetableScreen(std::shared_ptr<SchoolProvider> provider,
                                               std::optional<QString> initialTeacherId,
                                               TimetablePrinting printing, QWidget *parent)
    : QWidget(parent), _provider(std::move(provider)), _printing(std::move(printing))
{
    setObjectName(QStringLiteral("teacherTimetableScreen"));
    // Read once, without listening. Made for every teacher, so that a tile of the home screen
    // opens its own teacher in a school of any size.
    const QList<Teacher> teachers = _provider->teachers();
    // Built from the teacher count at construction; each later _rebuild passes the current count
    // to follow.
    _tabController = TabSelection::forAll(static_cast<int>(teachers.size()),
                                          indexOfTeacher(teachers, initialTeacherId));
    _build();
    _rebuild();
    // Registered after the first _rebuild. The id is kept so the destructor can remove this
    // callback, which captures this.
    _listenerId = _provider->addListener([this] { _rebuild(); });
}

TeacherTimetableScreen::~TeacherTimetableScreen()
{
    _provider->removeListener(_listenerId);
}

void TeacherTimetableScreen::_build()
{
    Style::setPage(this);
    Style::setAccent(this, theme::Accent::Teachers);
    _appBar = new AppBar(QStringLiteral("Teacher Timetables"), this);
    _appBar->setBackgroundColor(theme::color(theme::teachersAccent));
    _printAction =
        _appBar->addIconAction(MaterialIcons::icon(icons::print, theme::color(theme::textOnDark)),
                               QStringLiteral("Print Teacher Timetable"));
    _printAction->setObjectName(QStringLiteral("printAction"));
    connect(_printAction, &QToolButton::clicked, this, &TeacherTimetableScreen::_print);
    // The tab bar sits under the app bar, and its currentChanged signal drives _select.
    _tabBar = new ViewTabBar(_appBar);
    _appBar->setBottom(_tabBar);
    connect(_tabBar, &ViewTabBar::currentChanged, this, &TeacherTimetableScreen::_select);

    auto *bodyHost = new QWidget(this);
    _body = new QStackedLayout(bodyHost);
    _placeholder = makeTimetablePlaceholder(QStringLiteral("No teachers added yet."), bodyHost);
    _body->addWidget(_placeholder);
    // One tab widget is shared by every teacher; _showTeacher refills its figures, grid and
    // breakdown.
    _tab = _buildTab();
    _body->addWidget(_tab);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(_appBar);
    page->addWidget(bodyHost, 1);
}

QWidget *TeacherTimetableScreen::_buildTab()
{
    // Created without a parent; adding it to the stacked layout in _build reparents it to
    // bodyHost.
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("teacherTab"));

    auto *band = new ColourBand(theme::color(theme::teachersAccent), tab);
    band->setObjectName(QStringLiteral("summaryBand"));
    _periodsFigure = new SummaryFigure(icons::schedule, QStringLiteral("Periods/wk"), band);
    _periodsFigure->setObjectName(QStringLiteral("periodsFigure"));
    _subjectsFigure = new SummaryFigure(icons::book, QStringLiteral("Subjects"), band);
    _subjectsFigure->setObjectName(QStringLiteral("subjectsFigure"));
    _classesFigure = new SummaryFigure(icons::className, QStringLiteral("Classes"), band);
    _classesFigure->setObjectName(QStringLiteral("classesFigure"));
    _freeChip = new Chip(band);
    _freeChip->setColors(theme::color(theme::textOnDark),
                         theme::withOpacity(theme::textOnDark, 0.18));
    _freeChip->setObjectName(QStringLiteral("freeChip"));
    auto *figures = new QHBoxLayout(band);
    figures->setContentsMargins(16, 12, 16, 12);
    figures->setSpacing(24);
    figures->addWidget(_periodsFigure);
    figures->addWidget(_subjectsFigure);
    figures->addWidget(_classesFigure);
    figures->addStretch(1);
    figures->addWidget(_freeChip, 0, Qt::AlignVCenter);

    auto *content = new QWidget;
    _grid = new TimetableGrid(teacherGridLook(), content);
    _grid->setFitsHeight(true);
    _breakdown = new TeacherGradeBreakdown(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, theme::pagePadding);
    column->setSpacing(0);
    column->addWidget(_grid);
    auto *breakdownRow = new QHBoxLayout;
    breakdownRow->setContentsMargins(theme::pagePadding, 0, theme::pagePadding, 0);
    breakdownRow->addWidget(_breakdown);
    column->addLayout(breakdownRow);
    column->addStretch(1);

    auto *scroll = new QScrollArea(tab);
    scroll->setObjectName(QStringLiteral("teacherScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Horizontal scrolling is off here; _select resets the grid's own horizontal scroll bar
    // instead.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    ScrollingPage::scrollWithPageKeys(this, scroll);

    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(band);
    layout->addWidget(scroll, 1);
    return tab;
}

void TeacherTimetableScreen::_rebuild()
{
    const QList<Teacher> teachers = _provider->teachers();
    const bool any = !teachers.isEmpty();
    // With no teachers, the print action and tab bar are hidden and the placeholder is shown.
    _printAction->setVisible(any);
    _tabBar->setVisible(any);
    if (!any) {
        _body->setCurrentWidget(_placeholder);
        return;
    }
    // The selection is given the current count before its index is used for setTabs and for
    // teachers.at.
    _tabController.follow(static_cast<int>(teachers.size()));
    QStringList names;
    names.reserve(teachers.size());
    for (const Teacher &teacher : teachers)
        names << teacher.name;
    _tabBar->setTabs(names, _tabController.index(), &tabBadge);
    _showTeacher(teachers.at(_tabController.index()));
    _body->setCurrentWidget(_tab);
}

void TeacherTimetableScreen::_showTeacher(const Teacher &teacher)
{
    const School &school = _provider->school();
    const QList<Subject> subjects = _provider->subjects();
    const QList<SchoolClass> classes = _provider->classes();
    // Built from every timetable the provider holds, filtered to this teacher's id.
    const TeacherWeek week = TeacherWeek::of(teacher.id, school, _provider->timetables());

    _periodsFigure->setValue(QString::number(week.lessons));
    _subjectsFigure->setValue(QString::number(week.perSubject.size()));
    _classesFigure->setValue(QString::number(week.perClass.size()));
    _freeChip->setText(freeText(week.freePeriods()));
    _grid->setRows(week.gridRows(school, subjects, classes));
    // For a teacher with no lessons, the breakdown is hidden and not updated, so it keeps its
    // previous cards until it is shown again.
    _breakdown->setVisible(week.lessons > 0);
    if (week.lessons > 0)
        _breakdown->setWeek(week, school, subjects, classes);
}

void TeacherTimetableScreen::_select(int index)
{
    // Ignores a negative index and reselecting the current tab, so announcing the current tab
    // again costs no rebuild.
    if (index < 0 || index == _tabController.index())
        return;
    _tabController.select(index);
    const QList<Teacher> teachers = _provider->teachers();
    // An index past the end of the list is still recorded, but the shown teacher stays as it was.
    if (index < teachers.size())
        _showTeacher(teachers.at(index));
    _grid->horizontalScrollBar()->setValue(0);
    // Finds the scroll area by the object name set in _buildTab, so both places must use the same
    // name.
    _tab->findChild<QScrollArea *>(QStringLiteral("teacherScroll"))
        ->verticalScrollBar()
        ->setValue(0);
}

void TeacherTimetableScreen::_print()
{
    const QList<Teacher> teachers = _provider->teachers();
    if (teachers.isEmpty())
        return;
    // Clamps the stored index to the list. For example, with 3 teachers a stored index of 5 prints
    // the teacher at index 2.
    const int index = std::clamp(_tabController.index(), 0, static_cast<int>(teachers.size()) - 1);
    _printing.start(printAndReport(
        this, _printing.printTeacherTimetable(_provider->classes(), _provider->school(),
                                              _provider->subjects(), teachers.at(index),
                                              _provider->timetables())));
}
