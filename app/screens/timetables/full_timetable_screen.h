#pragma once

#include "timetable_printing.h"

#include <timetable_slot.h>

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class AppBar;
class QLabel;
class QStackedLayout;
class SchoolProvider;
class TimetableGrid;

// All classes in one table: for every period a coloured band, under it one row per class with
// that class's lessons on each day. It shows the working copy, or, when opened with one, a
// saved timetable as it was handed over. Its action prints exactly what it shows.
class FullTimetableScreen : public QWidget
{
    Q_OBJECT

public:
    FullTimetableScreen(std::shared_ptr<SchoolProvider> provider,
                        std::optional<TimetableSlot> savedTimetable, TimetablePrinting printing,
                        QWidget *parent = nullptr);
    ~FullTimetableScreen() override;

    FullTimetableScreen(const FullTimetableScreen &) = delete;
    FullTimetableScreen &operator=(const FullTimetableScreen &) = delete;

    // What the screen shows now: the rows, in order, and the data they are read against.
    struct Source
    {
        QString title;
        School school;
        QList<Subject> subjects;
        QList<Teacher> teachers;
        QList<ClassTimetablePair> rows;
    };
    Source source() const;

private:
    void _build();
    void _rebuild();
    void _print();

    std::shared_ptr<SchoolProvider> _provider;
    const std::optional<TimetableSlot> _savedTimetable;
    TimetablePrinting _printing;
    std::uint64_t _listenerId = 0;

    AppBar *_appBar = nullptr;
    QStackedLayout *_body = nullptr;
    QLabel *_placeholder = nullptr;
    TimetableGrid *_grid = nullptr;
};
