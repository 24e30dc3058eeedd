#pragma once

#include <school.h>
#include <school_class.h>
#include <subject.h>
#include <teacher.h>

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Subjects and teachers by id, as the printed and exported tables name them. When two share an
// id, the later one in the list wins.
class TimetableLookups
{
public:
    TimetableLookups(const QList<Subject> &subjects, const QList<Teacher> &teachers);

    // "?" for an id that is not among the subjects.
    QString subjectName(const QString &subjectId) const;
    // None when there is no id or it is not among the teachers.
    std::optional<QString> teacherName(const std::optional<QString> &teacherId) const;

    // The heading of day column `day` (from 0): the school's day name, or "Day " and its number
    // counted from 1 when the school names fewer days.
    static QString dayHeading(const School &school, qsizetype day);

private:
    QHash<QString, QString> m_subjectNames;
    QHash<QString, QString> m_teacherNames;
};
