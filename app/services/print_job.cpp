#include "print_job.h"

#include "printed_document.h"
#include "timetable_export_service.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace {

void buildDocument(QPromise<QByteArray> &promise, const PrintJob::ViewMaker &makeView,
                   QSize windowSize, qreal pixelRatio)
{
    try {
        const CapturedView capture(makeView(), windowSize, pixelRatio,
                                   PrintedDocument::smallestTextPixels(windowSize.width()));
        const auto report = [&promise](int done, int total) {
            promise.setProgressRange(0, total);
            promise.setProgressValueAndText(done,
                                            QStringLiteral("Page %1 of %2").arg(done).arg(total));
            return !promise.isCanceled();
        };
        std::optional<QByteArray> document = PrintedDocument::pdf(capture, report);
        if (document && !promise.isCanceled())
            promise.addResult(std::move(*document));
    } catch (...) {
        promise.setException(std::current_exception());
    }
}

} // namespace

QFuture<QByteArray> PrintJob::start(ViewMaker makeView, QSize windowSize, qreal pixelRatio)
{
    return QtConcurrent::run(buildDocument, std::move(makeView), windowSize, pixelRatio);
}

QString PrintJob::fileName(const School &school, const QString &subject)
{
    // The school's part as the workbook's name has it after the e-mail's part and its "_".
    QString name = TimetableExportService::buildFileName(QString(), school.name).mid(1);
    QString rest = subject;
    for (QChar &character : rest) {
        if (QStringLiteral(" \\/:*?\"<>|").contains(character))
            character = QLatin1Char('_');
    }
    return name + QLatin1Char('_') + rest + QStringLiteral(".pdf");
}
