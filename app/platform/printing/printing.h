#pragma once

#include <messenger.h>

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <qcoro/qcorotask.h>

// The app module's side of the printing plug-in ("brevanto/printing"). Failures arrive as
// PlatformException ("invalid-argument", "invalid-document").
class Printing
{
public:
    static QString defaultJobName() { return QStringLiteral("Document"); }
    // A4 in points, the format a print suggests unless told otherwise.
    static QSizeF a4() { return {595.28, 841.89}; }

    // Shows the system print dialog for a PDF document and prints its pages. Answers true when
    // the document was printed and false when the dialog was cancelled.
    static QCoro::Task<bool> layoutPdf(engine::Messenger *messenger, QByteArray document,
                                       QString name = defaultJobName(), QSizeF format = a4());
};
