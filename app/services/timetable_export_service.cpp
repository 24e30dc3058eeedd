#include "timetable_export_service.h"

#include "export_folder.h"
#include "printed_document.h"
#include "printed_views.h"
#include "screenshot_controller.h"
#include "timetable_lookups.h"
#include "timetable_workbook.h"

#include <platform_binding.h>
#include <platform_exception.h>
#include <printing.h>
#include <share.h>

namespace {

constexpr std::chrono::milliseconds kSettleDelay{600};
constexpr qreal kPixelRatio = 2.0;

const ScreenshotController &_screenshotController()
{
    static const ScreenshotController controller;
    return controller;
}

QSize mainWindowSize()
{
    return PlatformBinding::mainWindow()->size();
}

// Writes the class's workbook into the exports folder and answers its path.
// GCC 12 cannot compile some initialisers inside a coroutine body, so this is done here.
QString writeWorkbook(const School &school, const SchoolClass &schoolClass,
                      const TimetableLookups &lookups, const ClassTimetable &timetable,
                      const QString &email)
{
    const QString folder = ExportFolder::ensure();
    const QByteArray bytes =
        TimetableWorkbook::build(school, schoolClass, lookups, timetable, folder);
    const QString name = TimetableWorkbook::fileName(
        TimetableExportService::buildFileName(email, school.name), schoolClass.name);
    ExportFolder::writeFile(folder, name, bytes);
    return folder + QLatin1Char('/') + name;
}

// The desktop has nothing to pass a file on with: neither a portal nor a handler of folders,
// or no sharing plug-in at all.
bool noSharingService(const PlatformException &error)
{
    return error.code() == QLatin1String("no-handler") ||
           error.code() == QLatin1String("channel-not-found");
}

QList<SharedFile> workbookFile(const QString &path)
{
    return {SharedFile{path, TimetableWorkbook::mimeType()}};
}

} // namespace

QCoro::Task<> TimetableExportService::printTimetable(School school, SchoolClass schoolClass,
                                                     QList<Subject> subjects,
                                                     QList<Teacher> teachers,
                                                     ClassTimetable timetable)
{
    const TimetableLookups lookups(subjects, teachers);
    co_await _captureAndPrint(PrintedViews::classView(school, schoolClass, lookups, timetable));
}

QCoro::Task<> TimetableExportService::printTeacherTimetable(QList<SchoolClass> classes,
                                                            School school, QList<Subject> subjects,
                                                            Teacher teacher,
                                                            QList<ClassTimetable> timetables)
{
    const TimetableLookups lookups(subjects, {});
    const TeacherWeek week =
        PrintedViews::teacherWeek(classes, school, lookups, teacher, timetables);
    co_await _captureAndPrint(PrintedViews::teacherView(school, teacher, week));
}

QCoro::Task<> TimetableExportService::printFullTimetable(QList<ClassTimetablePair> rows,
                                                         School school, QList<Subject> subjects,
                                                         QList<Teacher> teachers)
{
    const TimetableLookups lookups(subjects, teachers);
    co_await _captureAndPrint(PrintedViews::fullView(rows, school, lookups));
}

QCoro::Task<> TimetableExportService::_captureAndPrint(std::unique_ptr<QWidget> view)
{
    engine::Messenger *messenger = PlatformBinding::messenger();
    const CapturedView capture = co_await _screenshotController().capture(
        std::move(view), mainWindowSize(), kSettleDelay, kPixelRatio);
    const QByteArray document = PrintedDocument::pdf(capture);
    co_await Printing::layoutPdf(messenger, document);
}

QCoro::Task<ExportedWorkbook> TimetableExportService::exportToExcel(
    School school, SchoolClass schoolClass, QList<Subject> subjects, QList<Teacher> teachers,
    ClassTimetable timetable, QString email)
{
    const TimetableLookups lookups(subjects, teachers);
    ExportedWorkbook exported;
    exported.path = writeWorkbook(school, schoolClass, lookups, timetable, email);
    try {
        co_await Share::shareFiles(PlatformBinding::messenger(), workbookFile(exported.path),
                                   TimetableWorkbook::shareSubject(schoolClass.name));
    } catch (const PlatformException &error) {
        if (!noSharingService(error))
            throw;
        exported.shared = false;
    }
    co_return exported;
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
