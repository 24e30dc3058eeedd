/*
 * Fills two id-to-name hashes once from the subject and teacher lists, so each later name lookup
 * is a single hash find. QHash::insert replaces an earlier value, which is why a later duplicate
 * id wins.
 */
#include "timetable_lookups.h"

TimetableLookups::TimetableLookups(const QList<Subject> &subjects, const QList<Teacher> &teachers)
{
    for (const Subject &subject : subjects)
        m_subjectNames.insert(subject.id, subject.name);
    for (const Teacher &teacher : teachers)
        m_teacherNames.insert(teacher.id, teacher.name);
}

QString TimetableLookups::subjectName(const QString &subjectId) const
{
    const auto found = m_subjectNames.constFind(subjectId);
    return found == m_subjectNames.constEnd() ? QStringLiteral("?") : *found;
}

std::optional<QString> TimetableLookups::teacherName(const std::optional<QString> &teacherId) const
{
    if (!teacherId)
        return std::nullopt;
    const auto found = m_teacherNames.constFind(*teacherId);
    if (found == m_teacherNames.constEnd())
        return std::nullopt;
    return *found;
}

QString TimetableLookups::dayHeading(const School &school, qsizetype day)
{
    // Example: a school that names five days, in a timetable of six days, gives day 5 the heading
    // "Day 6".
    if (day < school.dayNames.size())
        return school.dayNames.at(day);
    return QStringLiteral("Day %1").arg(day + 1);
}
