/*
 * Checks a "layoutPdf" call into a job and opens a non-blocking print dialog for it, on a printer
 * set to the job's name, page size, first page's orientation and a capped resolution. When the
 * dialog is accepted, the printer, the document and the shared result go to a worker thread that
 * prints through the page printer. The worker posts its progress to a progress dialog on the UI
 * thread and reads that dialog's cancel flag through an atomic. The result is answered once: by
 * the dialog when it is cancelled, or by the worker when the print ends.
 */
#include "printing_plugin.h"

#include "method_channel.h"
#include "pdf_page_printer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cmath>

namespace {

QString defaultJobName()
{
    return QStringLiteral("Document");
}

QPageSize a4()
{
    return QPageSize(QPageSize::A4);
}

// Printing to a file proposes the job's name as the file's, in the folder the dialog proposes.
// The dialog offers its own proposal only on some desktops, so its file field is filled here.
void proposeFileName(QPrintDialog &dialog, const QString &name)
{
    auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    // For the default job name nothing is proposed, and the dialog's own field is left as it is.
    if (!field || name == defaultJobName())
        return;
    const QString proposed = field->text();
    // The folder comes from the proposed path: "/home/u/out.pdf" gives "/home/u", a proposal
    // ending in a slash is itself the folder, and an empty field gives the home folder.
    const QString folder = proposed.isEmpty() ? QDir::homePath()
                           : proposed.endsWith(QLatin1Char('/'))
                               ? proposed
                               : QFileInfo(proposed).absolutePath();
    QString file = name;
    // Slashes in the job name would make it a path, so "Week 3/4" becomes "Week 3_4.pdf" in that
    // folder.
    file.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    field->setText(QDir(folder).filePath(file));
}

// Counts the printed pages in a dialog with "Cancel" when printing takes more than a moment.
QProgressDialog *progressDialog(QWidget *parent, std::shared_ptr<std::atomic<bool>> stopped)
{
    auto *progress = new QProgressDialog(parent);
    progress->setWindowTitle(QStringLiteral("Printing"));
    progress->setLabelText(QStringLiteral("Preparing the pages"));
    progress->setCancelButtonText(QStringLiteral("Cancel"));
    progress->setWindowModality(Qt::WindowModal);
    // Since it neither closes nor resets on reaching its maximum, the dialog stays until the print
    // job deletes it. It only appears if printing lasts beyond 400 milliseconds.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(400);
    // Cancel only raises the shared flag; the worker sees it at its next progress report, and the
    // job is then aborted.
    QObject::connect(progress, &QProgressDialog::canceled, progress,
                     [stopped] { *stopped = true; });
    return progress;
}

// Renders and prints the document on a worker thread, a long document taking a while at the
// printer's resolution, and answers from there.
void printAccepted(QWidget *window, std::shared_ptr<QPrinter> printer,
                   std::shared_ptr<engine::MethodResult> answer, QByteArray document)
{
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    const QPointer<QProgressDialog> progress = progressDialog(window, stopped);
    // The progress dialog is only touched on the UI thread.
    const auto report = [progress, stopped](int done, int total) {
        // The update is posted to the application object, which lives on the UI thread, so the
        // dialog is changed there. The guarded pointer is null once the dialog is gone.
        QMetaObject::invokeMethod(qApp, [progress, done, total] {
            if (!progress)
                return;
            progress->setMaximum(total);
            progress->setLabelText(QStringLiteral("Page %1 of %2").arg(done).arg(total));
            progress->setValue(done);
        });
        // This return value is what stops the print: it turns false once Cancel has been pressed.
        return !stopped->load();
    };
    (void)QtConcurrent::run([printer, answer, document, progress, report] {
        QString error;
        const PdfPagePrinter::Outcome outcome =
            PdfPagePrinter::print(document, *printer, error, report);
        // The progress dialog is deleted on the UI thread whatever the outcome.
        QMetaObject::invokeMethod(qApp, [progress] {
            if (progress)
                progress->deleteLater();
        });
        if (outcome == PdfPagePrinter::Outcome::Failed)
            answer->error(QStringLiteral("print-failed"), error);
        else if (outcome == PdfPagePrinter::Outcome::Printed && !printer->outputFileName().isEmpty())
            answer->success(printer->outputFileName());
        else
            answer->success(outcome == PdfPagePrinter::Outcome::Printed);
    });
}

// The page sizes a PDF page, and so any printer's paper, can have: from 3 points to 200 inches.
constexpr double kShortestPage = 3.0;
constexpr double kLongestPage = 14400.0;

// A side of the page in points: a finite number within the lengths above.
std::optional<double> pageLength(const QVariant &value)
{
    // Only numeric variants are accepted, so a text such as "595" is refused rather than
    // converted.
    const int type = value.typeId();
    if (type != QMetaType::Double && type != QMetaType::LongLong && type != QMetaType::Int)
        return std::nullopt;
    const double length = value.toDouble();
    // Infinity and NaN are refused, along with lengths outside 3 to 14400 points; 14400 is 200
    // inches at 72 points each.
    if (!std::isfinite(length) || length < kShortestPage || length > kLongestPage)
        return std::nullopt;
    return length;
}

} // namespace

std::optional<PrintingPlugin::Job> PrintingPlugin::readJob(const QVariant &arguments,
                                                           engine::MethodResult &result)
{
    // Each refusal is answered here, so a caller that gets no job must not answer again.
    if (arguments.typeId() != QMetaType::QVariantMap) {
        result.error(QStringLiteral("invalid-argument"),
                     QStringLiteral("layoutPdf takes a map of arguments"));
        return std::nullopt;
    }
    const QVariantMap map = arguments.toMap();
    const QVariant document = map.value(QStringLiteral("document"));
    if (document.typeId() != QMetaType::QByteArray || document.toByteArray().isEmpty()) {
        result.error(QStringLiteral("invalid-argument"),
                     QStringLiteral("The document must be the PDF file's bytes"));
        return std::nullopt;
    }
    Job job{document.toByteArray(), defaultJobName(), a4()};
    // An absent or null name keeps "Document", and so does an empty text; any other non-text is an
    // error.
    if (const QVariant name = map.value(QStringLiteral("name")); name.isValid() && !name.isNull()) {
        if (name.typeId() != QMetaType::QString) {
            result.error(QStringLiteral("invalid-argument"),
                         QStringLiteral("The job name must be a text"));
            return std::nullopt;
        }
        if (!name.toString().isEmpty())
            job.name = name.toString();
    }
    if (const QVariant format = map.value(QStringLiteral("format"));
        format.isValid() && !format.isNull()) {
        // A format that is not a map reads as an empty one, whose missing sides fail as well, so
        // one error covers both cases.
        const QVariantMap size = format.toMap();
        const std::optional<double> width = pageLength(size.value(QStringLiteral("width")));
        const std::optional<double> height = pageLength(size.value(QStringLiteral("height")));
        if (format.typeId() != QMetaType::QVariantMap || !width || !height) {
            result.error(QStringLiteral("invalid-argument"),
                         QStringLiteral("The format must be a map of a width and a height in "
                                        "points, each from %1 to %2")
                             .arg(kShortestPage)
                             .arg(kLongestPage));
            return std::nullopt;
        }
        job.format = QPageSize(QSizeF(*width, *height), QPageSize::Point);
    }
    // The document is loaded last, after the cheaper checks, and is refused when it yields no
    // page.
    if (!PdfPagePrinter::isPdf(job.document)) {
        result.error(QStringLiteral("invalid-document"),
                     QStringLiteral("The document is not a readable PDF file"));
        return std::nullopt;
    }
    return job;
}

void PrintingPlugin::handleMethodCall(const engine::MethodCall &call,
                                      std::unique_ptr<engine::MethodResult> result)
{
    if (call.method != QLatin1String("layoutPdf")) {
        result->notImplemented();
        return;
    }
    std::optional<Job> job = readJob(call.arguments, *result);
    if (job)
        layoutPdf(std::move(*job), std::move(result));
}

void PrintingPlugin::layoutPdf(Job job, std::unique_ptr<engine::MethodResult> result)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(job.name);
    printer->setPageSize(job.format);
    printer->setPageOrientation(PdfPagePrinter::firstPageOrientation(job.document));
    // A high-resolution printer may report more than the page printer needs. Capping here makes
    // the dialog start at the cap, and print caps again after the user has chosen.
    printer->setResolution(std::min(printer->resolution(), PdfPagePrinter::kMaxResolution));

    auto *dialog = new QPrintDialog(printer.get(), QApplication::activeWindow());
    // The dialog deletes itself once closed. The connection below uses it as context, so the
    // connection goes with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Print"));
    proposeFileName(*dialog, job.name);
    // The result is shared so that the dialog's one answer can hand it on to the print job.
    auto answer = std::shared_ptr<engine::MethodResult>(std::move(result));
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [printer, answer, document = job.document,
                      window = QPointer<QWidget>(dialog->parentWidget())](int code) {
                         // Cancelling the dialog answers false at once; accepting it passes the
                         // answer on to the worker.
                         if (code == QDialog::Accepted)
                             printAccepted(window, printer, answer, document);
                         else
                             answer->success(false);
                     });
    // open() returns at once, so the method call stays pending until the dialog finishes.
    dialog->open();
}

void PrintingPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    engine::MethodChannel(registrar->messenger(), PrintingPlugin::channelName())
        .setMethodCallHandler(
            [](const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result) {
                PrintingPlugin::handleMethodCall(call, std::move(result));
            });
}
