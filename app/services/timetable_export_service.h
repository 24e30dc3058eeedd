#pragma once

#include "class_timetable_pair.h"
#include "printed_sheet.h"

#include <school.h>
#include <school_class.h>
#include <subject.h>
#include <teacher.h>
#include <timetable.h>

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

// Where an export left its workbook, and whether the desktop could take it on from there.
struct ExportedWorkbook
{
    QString path;
    // False when the desktop has no way of passing a file on (no portal and no handler of
    // folders, or no sharing plug-in at all): the file is only in the exports folder.
    bool shared = true;
};

// Prints timetables through the system print dialog and exports a class timetable as a
// spreadsheet handed to the desktop's sharing. Static operations only: the plug-ins are reached
// through the messenger that PlatformBinding holds, and the printed page takes the width of
// the window that holds the engine's view.
//
// Each operation completes once the print dialog or the share has been answered, and ends with
// the error of whatever failed (capture, PDF, workbook writer, exports folder, plug-in); it
// shows no message. A print answers the file it was printed to, or the empty text when it went
// to a printer or was cancelled.
// A view taller than one A4 landscape page at full width continues on further pages, cut
// between table rows. A print's pages are built off the UI thread; while that takes a while, a
// progress dialog over the window counts them and can cancel the print, which then completes
// without showing the print dialog.
class TimetableExportService
{
public:
    TimetableExportService() = delete;

    static QCoro::Task<QString> printTimetable(School school, SchoolClass schoolClass,
                                        QList<Subject> subjects, QList<Teacher> teachers,
                                        ClassTimetable timetable);
    static QCoro::Task<QString> printTeacherTimetable(QList<SchoolClass> classes, School school,
                                               QList<Subject> subjects, Teacher teacher,
                                               QList<ClassTimetable> timetables);
    static QCoro::Task<QString> printFullTimetable(QList<ClassTimetablePair> rows, School school,
                                            QList<Subject> subjects, QList<Teacher> teachers);

    // Writes the class's week as a one-sheet workbook into the private exports folder (see
    // ExportFolder) and shares it; answers where the file is.
    static QCoro::Task<ExportedWorkbook> exportToExcel(School school, SchoolClass schoolClass,
                                       QList<Subject> subjects, QList<Teacher> teachers,
                                       ClassTimetable timetable, QString email);

    // The first part of the exported file's name: the e-mail's local part, "_" and the school's
    // name, every character but ASCII letters, digits and "_" replaced by "_".
    static QString buildFileName(const QString &email, const QString &schoolName);

private:
    // Makes the view on a worker thread, captures it and hands the document to the print
    // dialog, which proposes `fileName` for printing to a file.
    static QCoro::Task<QString> _captureAndPrint(std::function<PrintedSheet()> makeView, QString fileName);
};
