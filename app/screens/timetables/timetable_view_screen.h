#pragma once

#include "timetable_printing.h"

#include <school_class.h>
#include <timetable.h>

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>

class AccountProvider;
class AppBar;
class FlowLayout;
class QToolButton;
class SchoolProvider;
class SubjectLegend;
class SummaryFigure;
class TimetableGrid;

// One class's week: a summary of its counts and subject loads, a legend of the subjects the
// week holds and the grid of periods by days, with actions that print the week and export it
// as a spreadsheet. The class and its timetable are the ones it was opened with; names and
// colours follow the holders, which rebuild the page whenever either notifies.
class TimetableViewScreen : public QWidget
{
    Q_OBJECT

public:
    TimetableViewScreen(std::shared_ptr<SchoolProvider> school,
                        std::shared_ptr<AccountProvider> account, SchoolClass schoolClass,
                        ClassTimetable timetable, TimetablePrinting printing,
                        QWidget *parent = nullptr);
    ~TimetableViewScreen() override;

    TimetableViewScreen(const TimetableViewScreen &) = delete;
    TimetableViewScreen &operator=(const TimetableViewScreen &) = delete;

private:
    void _build();
    void _rebuild();
    void _buildSummaryBar();
    void _print();
    void _export();

    std::shared_ptr<SchoolProvider> _school;
    std::shared_ptr<AccountProvider> _account;
    const SchoolClass _class;
    const ClassTimetable _timetable;
    TimetablePrinting _printing;
    std::uint64_t _schoolListener = 0;
    std::uint64_t _accountListener = 0;

    AppBar *_appBar = nullptr;
    SummaryFigure *_subjectsFigure = nullptr;
    SummaryFigure *_teachersFigure = nullptr;
    SummaryFigure *_periodsFigure = nullptr;
    FlowLayout *_subjectChips = nullptr;
    // What the subject chips show now, so that a rebuild that changes none keeps them.
    QStringList _chipNames;
    QStringList _chipPeriods;
    QList<QRgb> _chipColours;
    SubjectLegend *_legend = nullptr;
    TimetableGrid *_grid = nullptr;
};
