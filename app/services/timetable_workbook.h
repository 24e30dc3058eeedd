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

    // The XLSX file's bytes. The writer works in a folder of its own that it makes inside
    // scratchFolder and removes again; when it fails, throws std::runtime_error with its reason.
    static QByteArray build(const School &school, const SchoolClass &schoolClass,
                            const TimetableLookups &lookups, const ClassTimetable &timetable,
                            const QString &scratchFolder);

    // The class's name with the characters a sheet name cannot hold replaced by "_". A name that
    // a spreadsheet would still refuse (longer than 31 characters, or beginning or ending with an
    // apostrophe) is cut to at most 31 characters where a character ends and its outer apostrophes
    // replaced too; an empty one becomes "Sheet1". Like every text of the workbook it is plain
    // text first.
    static QString sheetName(const QString &className);

    // text as a workbook can hold it: line breaks, tabs and the other whitespace control
    // characters become spaces, the remaining control characters are dropped, and half an
    // emoji (a lone surrogate) or a non-character becomes U+FFFD.
    static QString plainText(const QString &text);

    // The exported file's name: buildFileName's prefix, "_", the class's name with spaces, control
    // characters and the characters a Windows file name cannot hold replaced by "_", then
    // ".xlsx"; a long one cut to fit limitInBytes (see exportFileName).
    static QString fileName(const QString &prefix, const QString &className,
                            qsizetype limitInBytes);

    static QString mimeType()
    {
        return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    }
    // Plain text, as the workbook's own texts are.
    static QString shareSubject(const QString &className)
    {
        return plainText(className) + QStringLiteral(" Timetable");
    }
};
