#include "print_job.h"

#include "export_file_name.h"
#include "printed_document.h"
#include "timetable_export_service.h"

#include <user_file_name.h>

#include <QCoreApplication>
#include <QDir>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace {

void buildDocument(QPromise<QByteArray> &promise, const PrintJob::ViewMaker &makeView,
                   QSize windowSize, qreal pixelRatio)
{
    const PrintStop cancelled = [&promise] { return promise.isCanceled(); };
    try {
        const CapturedView capture(makeView(), windowSize, pixelRatio,
                                   PrintedDocument::smallestTextPixels(windowSize.width()),
                                   cancelled);
        const auto report = [&promise](int done, int total) {
            promise.setProgressRange(0, total);
            promise.setProgressValueAndText(done,
                                            QStringLiteral("Page %1 of %2").arg(done).arg(total));
            return !promise.isCanceled();
        };
        std::optional<QByteArray> document = PrintedDocument::pdf(capture, report, cancelled);
        if (document && !promise.isCanceled())
            promise.addResult(std::move(*document));
    } catch (const PrintStopped &) {
        // Cancelled while laid out: no result, as after a cancel between pages.
    } catch (...) {
        promise.setException(std::current_exception());
    }
}

// The documents started and perhaps not yet done; only the UI thread touches the list.
QList<QFuture<QByteArray>> &startedDocuments()
{
    static QList<QFuture<QByteArray>> documents;
    return documents;
}

} // namespace

QFuture<QByteArray> PrintJob::start(ViewMaker makeView, QSize windowSize, qreal pixelRatio)
{
    // The application object calls its post routines before it lets go of its fonts.
    static const bool stopsAtExit = [] {
        qAddPostRoutine(&PrintJob::stopAll);
        return true;
    }();
    Q_UNUSED(stopsAtExit);
    QList<QFuture<QByteArray>> &documents = startedDocuments();
    documents.removeIf([](const QFuture<QByteArray> &document) { return document.isFinished(); });
    QFuture<QByteArray> document =
        QtConcurrent::run(buildDocument, std::move(makeView), windowSize, pixelRatio);
    documents.append(document);
    return document;
}

void PrintJob::stopAll()
{
    const QList<QFuture<QByteArray>> documents = std::exchange(startedDocuments(), {});
    for (QFuture<QByteArray> document : documents)
        document.cancel();
    for (QFuture<QByteArray> document : documents) {
        try {
            document.waitForFinished();
        } catch (...) {
            // A failed print has nobody left to tell.
        }
    }
}

QString PrintJob::fileName(const School &school, const QString &subject)
{
    // The school's part as the workbook's name has it after the e-mail's part and its "_".
    const QString schoolPart = TimetableExportService::buildFileName(QString(), school.name).mid(1);
    // The print dialog proposes the file in the home folder.
    return exportFileName(schoolPart, subject, QStringLiteral(".pdf"),
                          UserFileName::nameLimitInBytes(QDir::homePath()));
}
