#pragma once

#include "timetable_lookups.h"

#include <school.h>
#include <school_class.h>
#include <timetable.h>

#include <QByteArray>
#include <QString>

// The spreadsheet of one class's week: one sheet named after the class with a merged title, a
// header row of days, a row per period and a lesson per cell.
class TimetableWorkbook
{
public:
    TimetableWorkbook() = delete;

    // The XLSX file's bytes; empty when the writer failed.
    static QByteArray build(const School &school, const SchoolClass &schoolClass,
                            const TimetableLookups &lookups, const ClassTimetable &timetable);

    // The class's name with the characters a sheet name cannot hold replaced by "_". A name that
    // a spreadsheet would still refuse (longer than 31 characters, or beginning or ending with an
    // apostrophe) is cut to 31 characters and its outer apostrophes replaced too; an empty one
    // becomes "Sheet1".
    static QString sheetName(const QString &className);

    // The exported file's name: buildFileName's prefix, "_", the class's name with spaces and the
    // characters a Windows file name cannot hold replaced by "_", then ".xlsx".
    static QString fileName(const QString &prefix, const QString &className);

    static QString mimeType()
    {
        return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    }
    static QString shareSubject(const QString &className)
    {
        return className + QStringLiteral(" Timetable");
    }
};
