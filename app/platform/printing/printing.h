#pragma once

#include <messenger.h>

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <qcoro/qcorotask.h>

// How a print ended: printed or cancelled, and where a print to a file went (empty otherwise).
struct PrintOutcome
{
    bool printed = false;
    QString filePath;
};

// The app module's side of the printing plug-in ("brevanto/printing"). Failures arrive as
// PlatformException ("invalid-argument", "invalid-document", "print-failed").
class Printing
{
public:
    static QString defaultJobName() { return QStringLiteral("Document"); }
    // A4 in points, the format a print suggests unless told otherwise.
    static QSizeF a4() { return {595.28, 841.89}; }

    // Shows the system print dialog for a PDF document and prints its pages. Answers whether the
    // document was printed (not when the dialog was cancelled) and the file it was printed to.
    static QCoro::Task<PrintOutcome> layoutPdf(engine::Messenger *messenger, QByteArray document,
                                       QString name = defaultJobName(), QSizeF format = a4());
};
