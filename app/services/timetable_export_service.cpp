/*
 * Runs the print and spreadsheet operations as coroutines on the UI thread. Each print operation
 * captures its arguments in a view-making function and passes it, with a proposed file name, to
 * _captureAndPrint. That function starts a PrintJob, shows its progress, and waits for both a
 * settle delay and the job before handing the PDF bytes to the platform print dialog.
 * exportToExcel writes the workbook first and then shares it, treating a missing sharing service
 * as an export that succeeded without sharing.
 */
#include "timetable_export_service.h"

#include "export_folder.h"
#include "print_job.h"
#include "print_progress.h"
#include "printed_views.h"
#include "timetable_lookups.h"
#include "timetable_workbook.h"

#include <platform_binding.h>
#include <user_file_name.h>
#include <platform_exception.h>
#include <printing.h>
#include <share.h>

#include <QCoroSignal>
#include <QCoroTimer>
#include <QFutureWatcher>

namespace {

// The shortest time from starting a print to opening its dialog, even when the pages are ready
// sooner.
constexpr std::chrono::milliseconds kSettleDelay{600};
// Pages are painted at twice their logical resolution.
constexpr qreal kPixelRatio = 2.0;

QSize mainWindowSize()
{
    // The printed width follows the main window's size at the moment the print starts.
    return PlatformBinding::mainWindow()->size();
}

// Writes the class's workbook into the exports folder and answers its path.
// GCC 12 cannot compile some initialisers inside a coroutine body, so this is done here.
QString writeWorkbook(const School &school, const SchoolClass &schoolClass,
                      const TimetableLookups &lookups, const ClassTimetable &timetable,
                      const QString &email)
{
    // The folder comes first because both the workbook and the byte limit on the file's name
    // depend on it.
    const QString folder = ExportFolder::ensure();
    const QByteArray bytes =
        TimetableWorkbook::build(school, schoolClass, lookups, timetable, folder);
    const QString name = TimetableWorkbook::fileName(
        TimetableExportService::buildFileName(email, school.name), schoolClass.name,
        UserFileName::nameLimitInBytes(folder));
    ExportFolder::writeFile(folder, name, bytes);
    return folder + QLatin1Char('/') + name;
}

// The desktop has nothing to pass a file on with: neither a portal nor a handler of folders,
// or no sharing plug-in at all.
bool noSharingService(const PlatformException &error)
{
    // Only these two codes count as a missing sharing service; exportToExcel rethrows every other
    // platform error.
    return error.code() == QLatin1String("no-handler") ||
           error.code() == QLatin1String("channel-not-found");
}

QList<SharedFile> workbookFile(const QString &path)
{
    return {SharedFile{path, TimetableWorkbook::mimeType()}};
}

QString fullTimetableName()
{
    return QStringLiteral("Full Timetable");
}

} // namespace

// The print operations are plain functions that hand the coroutine its work: GCC 12 miscompiles
// lambdas that copy a coroutine's parameters.
QCoro::Task<QString> TimetableExportService::printTimetable(School school, SchoolClass schoolClass,
                                                     QList<Subject> subjects,
                                                     QList<Teacher> teachers,
                                                     ClassTimetable timetable)
{
    QString fileName = PrintJob::fileName(school, schoolClass.name);
    return _captureAndPrint(
        [=] {
            return PrintedViews::classView(school, schoolClass,
                                           TimetableLookups(subjects, teachers), timetable);
        },
        std::move(fileName));
}

QCoro::Task<QString> TimetableExportService::printTeacherTimetable(QList<SchoolClass> classes,
                                                            School school, QList<Subject> subjects,
                                                            Teacher teacher,
                                                            QList<ClassTimetable> timetables)
{
    QString fileName = PrintJob::fileName(school, teacher.name);
    return _captureAndPrint(
        [=] {
            // Only the subjects go into these lookups; the teacher list passed in is empty.
            const TimetableLookups lookups(subjects, {});
            return PrintedViews::teacherView(
                school, teacher,
                PrintedViews::teacherWeek(classes, school, lookups, teacher, timetables));
        },
        std::move(fileName));
}

QCoro::Task<QString> TimetableExportService::printFullTimetable(QList<ClassTimetablePair> rows,
                                                         School school, QList<Subject> subjects,
                                                         QList<Teacher> teachers)
{
    QString fileName = PrintJob::fileName(school, fullTimetableName());
    return _captureAndPrint(
        [=] { return PrintedViews::fullView(rows, school, TimetableLookups(subjects, teachers)); },
        std::move(fileName));
}

QCoro::Task<QString> TimetableExportService::_captureAndPrint(std::function<PrintedSheet()> makeView,
                                                       QString fileName)
{
    engine::Messenger *messenger = PlatformBinding::messenger();
    QWidget *window = PlatformBinding::mainWindow();
    // The view-making function and the window's size go to the job, which builds the pages away
    // from this thread.
    QFuture<QByteArray> document =
        PrintJob::start(std::move(makeView), mainWindowSize(), kPixelRatio);
    PrintProgress::watch(window, document);
    QFutureWatcher<QByteArray> watcher;
    watcher.setFuture(document);
    // The settle delay runs while the pages are built; the watcher reports the end even when it
    // came first.
    co_await QCoro::sleepFor(kSettleDelay);
    // Waits on the watcher only when the document has not yet finished during the delay; otherwise
    // it goes straight on.
    if (!document.isFinished())
        co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    if (document.isCanceled() || document.resultCount() == 0) {
        // A cancelled print ends as a cancelled dialog does; a failure is rethrown here.
        document.waitForFinished();
        // An empty path tells the caller that nothing was saved to a file, as with a cancelled
        // dialog.
        co_return QString();
    }
    // document.result() is read only here, after the check above has made sure a result exists.
    const PrintOutcome printed = co_await Printing::layoutPdf(messenger, document.result(), fileName);
    co_return printed.filePath;
}

QCoro::Task<ExportedWorkbook> TimetableExportService::exportToExcel(
    School school, SchoolClass schoolClass, QList<Subject> subjects, QList<Teacher> teachers,
    ClassTimetable timetable, QString email)
{
    const TimetableLookups lookups(subjects, teachers);
    ExportedWorkbook exported;
    // The workbook is written before sharing is tried, so a write failure throws before anything
    // is shared, and the file stays in place whatever sharing does.
    exported.path = writeWorkbook(school, schoolClass, lookups, timetable, email);
    try {
        co_await Share::shareFiles(PlatformBinding::messenger(), workbookFile(exported.path),
                                   TimetableWorkbook::shareSubject(schoolClass.name));
    } catch (const PlatformException &error) {
        if (!noSharingService(error))
            throw;
        // The path is still answered; only the shared flag records that the desktop could not take
        // the file on.
        exported.shared = false;
    }
    co_return exported;
}

QString TimetableExportService::buildFileName(const QString &email, const QString &schoolName)
{
    // The local part runs up to the first "@"; an address without one is used whole.
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    QString name = (at >= 0 ? email.left(at) : email) + QLatin1Char('_') + schoolName;
    for (QChar &character : name) {
        const char16_t c = character.unicode();
        const bool kept = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                          (c >= u'0' && c <= u'9') || c == u'_';
        if (!kept)
            character = QLatin1Char('_');
    }
    return name;
}
