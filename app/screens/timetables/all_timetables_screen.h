#pragma once

#include <school_class.h>
#include <tab_selection.h>
#include <timetable.h>

#include <QWidget>

#include <cstdint>
#include <memory>

class AppBar;
class QLabel;
class QStackedLayout;
class QToolButton;
class SchoolProvider;
class SubjectLegend;
class TimetableGrid;
class ViewTabBar;

// Every class's generated week in one place: one tab per class that has a timetable, each
// with its legend and grid, and an action that opens the selected class on a page of its own.
// Only the selected tab's content is built, and a notification of the holder rebuilds that
// one, so that a school of many classes stays quick.
class AllTimetablesScreen : public QWidget
{
    Q_OBJECT

public:
    explicit AllTimetablesScreen(std::shared_ptr<SchoolProvider> provider,
                                 QWidget *parent = nullptr);
    ~AllTimetablesScreen() override;

    AllTimetablesScreen(const AllTimetablesScreen &) = delete;
    AllTimetablesScreen &operator=(const AllTimetablesScreen &) = delete;

    const TabSelection &tabSelection() const { return _tabController; }

Q_SIGNALS:
    // "Open full view": the selected class and its timetable, to be shown on their own page.
    void classTimetableRequested(const SchoolClass &schoolClass, const ClassTimetable &timetable);

private:
    struct Row
    {
        SchoolClass schoolClass;
        ClassTimetable timetable;
    };

    QList<Row> _rows() const;
    void _build();
    void _rebuild();
    void _showTab(const Row &row);
    void _select(int index);
    void _openFullView();

    std::shared_ptr<SchoolProvider> _provider;
    std::uint64_t _listenerId = 0;
    TabSelection _tabController;

    AppBar *_appBar = nullptr;
    QToolButton *_openFullViewAction = nullptr;
    ViewTabBar *_tabBar = nullptr;
    QStackedLayout *_body = nullptr;
    QLabel *_placeholder = nullptr;
    QWidget *_tab = nullptr;
    SubjectLegend *_legend = nullptr;
    TimetableGrid *_grid = nullptr;
};
