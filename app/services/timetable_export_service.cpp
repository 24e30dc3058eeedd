#include "timetable_export_service.h"

#include "printed_document.h"
#include "printed_views.h"
#include "screenshot_controller.h"
#include "timetable_lookups.h"
#include "timetable_workbook.h"

#include <platform_binding.h>
#include <printing.h>
#include <share.h>

#include <QDir>
#include <QSaveFile>

#include <stdexcept>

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
