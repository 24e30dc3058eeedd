#pragma once

#include "timetable_printing.h"

#include <tab_selection.h>

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class AppBar;
class Chip;
class QLabel;
class QStackedLayout;
class QToolButton;
class SchoolProvider;
class SummaryFigure;
class TeacherGradeBreakdown;
class TimetableGrid;
class ViewTabBar;
struct Teacher;

// Each teacher's week, one tab per teacher: figures, the grid of periods by days and the
// lessons grouped by class, all worked out afresh from the class timetables whenever the
// holder notifies. Only the selected teacher's tab is built. Its action prints that week.
class TeacherTimetableScreen : public QWidget
{
    Q_OBJECT

public:
    TeacherTimetableScreen(std::shared_ptr<SchoolProvider> provider,
                           std::optional<QString> initialTeacherId, TimetablePrinting printing,
                           QWidget *parent = nullptr);
    ~TeacherTimetableScreen() override;

    TeacherTimetableScreen(const TeacherTimetableScreen &) = delete;
    TeacherTimetableScreen &operator=(const TeacherTimetableScreen &) = delete;

    const TabSelection &tabSelection() const { return _tabController; }

private:
    void _build();
    QWidget *_buildTab();
    void _rebuild();
    void _showTeacher(const Teacher &teacher);
    void _select(int index);
    void _print();

    std::shared_ptr<SchoolProvider> _provider;
    TimetablePrinting _printing;
    std::uint64_t _listenerId = 0;
    TabSelection _tabController;

    AppBar *_appBar = nullptr;
    QToolButton *_printAction = nullptr;
    ViewTabBar *_tabBar = nullptr;
    QStackedLayout *_body = nullptr;
    QLabel *_placeholder = nullptr;
    QWidget *_tab = nullptr;
    SummaryFigure *_periodsFigure = nullptr;
    SummaryFigure *_subjectsFigure = nullptr;
    SummaryFigure *_classesFigure = nullptr;
    Chip *_freeChip = nullptr;
    TimetableGrid *_grid = nullptr;
    TeacherGradeBreakdown *_breakdown = nullptr;
};
