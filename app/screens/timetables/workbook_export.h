#pragma once

#include "timetable_printing.h"

#include <QPointer>
#include <QWidget>

// Exports the class's week from anchor's screen and tells the user how it went, in a snack bar
// over anchor's window while anchor is still shown: "Saved <file name> to <folder>", with an
// "Open folder" action when the desktop can show folders, or the failure's reason in red. When
// the desktop cannot pass the file on, the user is first asked where to keep a copy (a save
// dialog in the Documents folder, or home where there is none, with the file's name). A failure
// also ends the returned task, so that whoever started the export logs it.
QCoro::Task<> exportAndReport(QPointer<QWidget> anchor, TimetablePrinting printing, School school,
                              SchoolClass schoolClass, QList<Subject> subjects,
                              QList<Teacher> teachers, ClassTimetable timetable, QString email);

// The save dialog of an export: starts at suggestedPath and answers the chosen path, or the
// empty text when the user cancels or the dialog goes away with its window.
QCoro::Task<QString> askWhereToSave(QPointer<QWidget> anchor, QString suggestedPath);

// The texts the export shows.
QString exportSavedText(const QString &filePath);
QString exportFailedText(const QString &reason);
