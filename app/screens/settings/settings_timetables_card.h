#pragma once

#include "settings_card.h"

#include <class_timetable_pair.h>
#include <school.h>
#include <subject.h>
#include <teacher.h>
#include <timetable_slot.h>

#include <QCoroTask>
#include <QList>

#include <cstdint>
#include <functional>
#include <memory>

class QPushButton;
class SchoolProvider;

// The saved timetables: how many of the five are used, one tile per slot in the holder's order
// with the active one marked, "New" for an empty one, and per tile a switch (or, on the active
// slot, its full table), the full table, a print and a delete. It follows the school holder at
// every notification and changes slots only through it.
class SettingsTimetablesCard : public SettingsCard
{
    Q_OBJECT

public:
    using PrintFullTimetable = std::function<QCoro::Task<QString>(QList<ClassTimetablePair>, School,
                                                           QList<Subject>, QList<Teacher>)>;

    SettingsTimetablesCard(std::shared_ptr<SchoolProvider> school, Runner run,
                           PrintFullTimetable print, QWidget *parent = nullptr);
    ~SettingsTimetablesCard() override;

    SettingsTimetablesCard(const SettingsTimetablesCard &) = delete;
    SettingsTimetablesCard &operator=(const SettingsTimetablesCard &) = delete;

    // Builds the counter and the tiles again from the school holder.
    void refresh();

Q_SIGNALS:
    // The slot's own stored data is to be shown as one full table; the active slot stays.
    void fullTimetableRequested(const TimetableSlot &slot);

private:
    void _build();
    void _showCreateDialog();
    void _switchOrView(const TimetableSlot &slot, bool active);
    void _print(const TimetableSlot &slot);
    void _confirmDelete(const TimetableSlot &slot);

    std::shared_ptr<SchoolProvider> _school;
    Runner _run;
    PrintFullTimetable _printFull;
    std::uint64_t _listenerId = 0;
    QPushButton *_newButton = nullptr;
};
