#pragma once

#include <school_class.h>
#include <subject.h>
#include <teacher.h>

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Subjects and teachers by id, from the lists a view shows: every cell, chip and legend entry
// finds its subject and teacher here. An id that is not found is unlisted; a later duplicate
// in a list wins.
class TimetableIndex
{
public:
    TimetableIndex(const QList<Subject> &subjects, const QList<Teacher> &teachers);

    const Subject *subject(const std::optional<QString> &id) const;
    const Teacher *teacher(const std::optional<QString> &id) const;

    // The heading of day column `day` (from 0): the day's name, or "Day " and its number counted
    // from 1 where the list names fewer days.
    static QString dayHeading(const QStringList &dayNames, qsizetype day);

private:
    QHash<QString, Subject> _subjects;
    QHash<QString, Teacher> _teachers;
};
