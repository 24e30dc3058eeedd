#pragma once

#include <class_timetable_pair.h>
#include <school.h>
#include <school_class.h>
#include <subject.h>
#include <teacher.h>
#include <timetable.h>

#include <timetable_export_service.h>

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

// What the timetable views' print and export buttons call, and where a failure of that work
// goes. The views start the work and do not wait for it; service() hands it to
// TimetableExportService, and a test hands it to recorders instead of the print dialog.
struct TimetablePrinting
{
    // Each print answers the file it was printed to, or the empty text.
    std::function<QCoro::Task<QString>(School, SchoolClass, QList<Subject>, QList<Teacher>,
                                       ClassTimetable)>
        printTimetable;
    std::function<QCoro::Task<ExportedWorkbook>(School, SchoolClass, QList<Subject>,
                                                QList<Teacher>, ClassTimetable, QString email)>
        exportToExcel;
    std::function<QCoro::Task<QString>(QList<SchoolClass>, School, QList<Subject>, Teacher,
                                       QList<ClassTimetable>)>
        printTeacherTimetable;
    std::function<QCoro::Task<QString>(QList<ClassTimetablePair>, School, QList<Subject>,
                                       QList<Teacher>)>
        printFullTimetable;
    // Asks where to keep an exported file that the desktop could not take on, starting at
    // suggestedPath; answers the chosen path, or the empty text when the user cancels.
    std::function<QCoro::Task<QString>(QPointer<QWidget> anchor, QString suggestedPath)>
        chooseSavePath;
    // Shows the folder that holds an exported file on the desktop.
    std::function<QCoro::Task<>(QString filePath)> openFolder;
    // Receives what the work ends with when it fails; without it the failure is logged.
    std::function<void(std::exception_ptr)> uncaughtError;

    // The export service's operations, failures going to uncaughtError.
    static TimetablePrinting service(std::function<void(std::exception_ptr)> uncaughtError = {});

    // Starts work that nobody waits for; its failure reaches uncaughtError even after the
    // screen that started it has closed.
    void start(QCoro::Task<> work) const;
};
