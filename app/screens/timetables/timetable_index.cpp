/*
 * Keeps subjects and teachers in hashes by id and answers lookups as pointers into them; an absent
 * id or one not in the hash gives nullptr.
 */
#include "timetable_index.h"

TimetableIndex::TimetableIndex(const QList<Subject> &subjects, const QList<Teacher> &teachers)
{
    _subjects.reserve(subjects.size());
    for (const Subject &subject : subjects)
        _subjects.insert(subject.id, subject);
    _teachers.reserve(teachers.size());
    for (const Teacher &teacher : teachers)
        _teachers.insert(teacher.id, teacher);
}

// The pointer lives as long as the index, whose hashes never change after construction.
const Subject *TimetableIndex::subject(const std::optional<QString> &id) const
{
    if (!id)
        return nullptr;
    const auto found = _subjects.constFind(*id);
    return found == _subjects.cend() ? nullptr : &found.value();
}

const Teacher *TimetableIndex::teacher(const std::optional<QString> &id) const
{
    if (!id)
        return nullptr;
    const auto found = _teachers.constFind(*id);
    return found == _teachers.cend() ? nullptr : &found.value();
}

// With five day names, column 5 gets "Day 6".
QString TimetableIndex::dayHeading(const QStringList &dayNames, qsizetype day)
{
    return day < dayNames.size() ? dayNames.at(day) : QStringLiteral("Day %1").arg(day + 1);
}
