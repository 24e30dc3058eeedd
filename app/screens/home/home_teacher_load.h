#pragma once

#include <school_class.h>
#include <timetable.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// What the generated timetables give one teacher: the cells placed for them and the names of
// the classes those cells belong to, in the order the timetables first reach each name.
struct HomeTeacherLoad
{
    std::int64_t periods = 0;
    QStringList classNames;

    // Counts cells rather than the periods the classes assign, so that the tile shows what
    // the generator actually placed. Cells of a timetable whose class is gone still count.
    static HomeTeacherLoad of(const QString &teacherId, const QList<ClassTimetable> &timetables,
                              const QList<SchoolClass> &classes);
    // Every teacher's load in one pass over the cells, by teacher id; a teacher without cells
    // has no entry. A school of hundreds of teachers is not walked once per teacher.
    static QHash<QString, HomeTeacherLoad> ofAll(const QList<ClassTimetable> &timetables,
                                                 const QList<SchoolClass> &classes);

    // The teacher tile's subtitle.
    QString summary() const;

    bool operator==(const HomeTeacherLoad &) const = default;
};
