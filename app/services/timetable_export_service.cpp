#include "timetable_export_service.h"

#include "print_job.h"
#include "print_progress.h"
#include "printed_views.h"
#include "timetable_lookups.h"
#include "timetable_workbook.h"

#include <platform_binding.h>
#include <printing.h>
#include <share.h>

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDir>
#include <QFutureWatcher>
#include <QSaveFile>

#include <stdexcept>

namespace {

constexpr std::chrono::milliseconds kSettleDelay{600};
constexpr qreal kPixelRatio = 2.0;

QSize mainWindowSize()
{
    return PlatformBinding::mainWindow()->size();
}

QString temporaryDirectory()
{
    const QString path = QDir::tempPath();
    if (!QDir(path).exists())
        throw std::runtime_error("The temporary directory " + path.toStdString() +
                                 " does not exist");
    return path;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("Could not write " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
}

// GCC 12 cannot compile some initialisers inside a coroutine body, so these are made here.
QString exportPath(const QString &prefix, const QString &className)
{
    return temporaryDirectory() + QLatin1Char('/') + TimetableWorkbook::fileName(prefix, className);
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
QCoro::Task<> TimetableExportService::printTimetable(School school, SchoolClass schoolClass,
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

QCoro::Task<> TimetableExportService::printTeacherTimetable(QList<SchoolClass> classes,
                                                            School school, QList<Subject> subjects,
                                                            Teacher teacher,
                                                            QList<ClassTimetable> timetables)
{
    QString fileName = PrintJob::fileName(school, teacher.name);
    return _captureAndPrint(
        [=] {
            const TimetableLookups lookups(subjects, {});
            return PrintedViews::teacherView(
                school, teacher,
                PrintedViews::teacherWeek(classes, school, lookups, teacher, timetables));
        },
        std::move(fileName));
}

QCoro::Task<> TimetableExportService::printFullTimetable(QList<ClassTimetablePair> rows,
                                                         School school, QList<Subject> subjects,
                                                         QList<Teacher> teachers)
{
    QString fileName = PrintJob::fileName(school, fullTimetableName());
    return _captureAndPrint(
        [=] { return PrintedViews::fullView(rows, school, TimetableLookups(subjects, teachers)); },
        std::move(fileName));
}

QCoro::Task<> TimetableExportService::_captureAndPrint(std::function<PrintedSheet()> makeView,
                                                       QString fileName)
{
    engine::Messenger *messenger = PlatformBinding::messenger();
    QWidget *window = PlatformBinding::mainWindow();
    QFuture<QByteArray> document =
        PrintJob::start(std::move(makeView), mainWindowSize(), kPixelRatio);
    PrintProgress::watch(window, document);
    QFutureWatcher<QByteArray> watcher;
    watcher.setFuture(document);
    // The settle delay runs while the pages are built; the watcher reports the end even when it
    // came first.
    co_await QCoro::sleepFor(kSettleDelay);
    if (!document.isFinished())
        co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    if (document.isCanceled() || document.resultCount() == 0) {
        // A cancelled print ends as a cancelled dialog does; a failure is rethrown here.
        document.waitForFinished();
        co_return;
    }
    co_await Printing::layoutPdf(messenger, document.result(), fileName);
}

QCoro::Task<> TimetableExportService::exportToExcel(School school, SchoolClass schoolClass,
                                                    QList<Subject> subjects,
                                                    QList<Teacher> teachers,
                                                    ClassTimetable timetable, QString email)
{
    const TimetableLookups lookups(subjects, teachers);
    const QByteArray bytes = TimetableWorkbook::build(school, schoolClass, lookups, timetable);
    if (bytes.isEmpty())
        co_return;
    const QString path = exportPath(buildFileName(email, school.name), schoolClass.name);
    writeFile(path, bytes);
    co_await Share::shareFiles(PlatformBinding::messenger(), workbookFile(path),
                               TimetableWorkbook::shareSubject(schoolClass.name));
}

QString TimetableExportService::buildFileName(const QString &email, const QString &schoolName)
{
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
