#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

// Waits for a print started from anchor's screen and tells the user how it ended, in a snack bar
// over anchor's window while anchor is still shown: where a print to a file went ("Saved <file
// name> to <folder>"), or the failure's reason in red; a print to a printer or a cancelled one
// says nothing. A failure also ends the returned task, so that whoever started the print logs it.
QCoro::Task<> printAndReport(QPointer<QWidget> anchor, QCoro::Task<QString> print);

QString printFailedText(const QString &reason);
