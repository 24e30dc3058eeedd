// Prints the class, teacher and full timetables of a small and of a large school through the
// export service and writes each PDF, and its pages as PNG files rendered by poppler, into the
// folder given as the first argument (default /tmp), for looking at the printed pages by eye;
// then a window as it shows the progress of printing the largest school.

#include "await_task.h"
#include "export_fixtures.h"
#include "print_recorder.h"

#include <app_theme.h>
#include <modal_dialog.h>
#include <platform_binding.h>
#include <timetable_export_service.h>
#include <widget_shots.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include <cstdio>

namespace {

// Writes the PDF, then has pdftoppm render it at 110 dpi into name-N.png files beside it. Failures
// are printed and not fatal, so the remaining prints still run.
void save(const QByteArray &pdf, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name + QStringLiteral(".pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
        std::printf("[PrintedPagesShots] could not save %s\n", qUtf8Printable(path));
        return;
    }
    // Closing flushes the data to disk before another process reads the file.
    file.close();
    // rc is pdftoppm's exit code; QProcess::execute gives -2 when the program cannot start and -1
    // when it crashes.
    const int rc = QProcess::execute(QStringLiteral("pdftoppm"),
                                     {QStringLiteral("-png"), QStringLiteral("-r"),
                                      QStringLiteral("110"), path, dir.filePath(name)});
    std::printf("[PrintedPagesShots] saved %s (pdftoppm %d)\n", qUtf8Printable(path), rc);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppTheme::apply(app, QStringLiteral(BREVANTO_FONTS_DIR));
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp"));
    // The recorder binds its messenger and its own hidden window. Each print's document lands in
    // its requests, and lastDocument returns the newest one.
    PrintRecorder printer;
    using export_fixtures::SchoolData;
    const SchoolData small = export_fixtures::smallSchool();
    const SchoolData large = export_fixtures::largeSchool();

    // Each print is awaited before save, so lastDocument is that print's document and not the
    // previous one.
    awaitTask(TimetableExportService::printTimetable(small.school, small.classes[0], small.subjects,
                                                     small.teachers, small.timetables[0]));
    save(printer.lastDocument(), dir, QStringLiteral("print_class"));
    // One teacher's timetable, gathered across all 60 classes of the large school.
    awaitTask(TimetableExportService::printTeacherTimetable(
        large.classes, large.school, large.subjects, large.teachers[0], large.timetables));
    save(printer.lastDocument(), dir, QStringLiteral("print_teacher"));
    // Eight classes, five days, seven periods: between the small and the large school.
    const SchoolData medium = export_fixtures::school(8, 5, 7, 2);
    awaitTask(TimetableExportService::printFullTimetable(medium.pairs(), medium.school,
                                                         medium.subjects, medium.teachers));
    save(printer.lastDocument(), dir, QStringLiteral("print_full_medium"));
    awaitTask(TimetableExportService::printFullTimetable(large.pairs(), large.school,
                                                         large.subjects, large.teachers));
    save(printer.lastDocument(), dir, QStringLiteral("print_full_large"));
    // Twelve classes over 33 days of six periods, the widest week the fixtures build.
    const SchoolData longWeek = export_fixtures::school(12, 33, 6, 3);
    awaitTask(TimetableExportService::printFullTimetable(longWeek.pairs(), longWeek.school,
                                                         longWeek.subjects, longWeek.teachers));
    save(printer.lastDocument(), dir, QStringLiteral("print_full_33_days"));

    QWidget window;
    window.resize(1280, 720);
    window.setWindowTitle(QStringLiteral("Brevanto"));
    window.show();
    // Rebinding to this shown window makes the progress dialog open on it, where the shot can see
    // it. The recorder's destructor still unbinds at exit.
    PlatformBinding::bind(&printer.messenger(), &window);
    const SchoolData huge = export_fixtures::hugeSchool();
    QCoro::Task<QString> printing = TimetableExportService::printFullTimetable(
        huge.pairs(), huge.school, huge.subjects, huge.teachers);
    // Requires a "Page " text other than "Page 0 ", so the shot is taken only once at least one
    // page has been counted.
    const auto pageShown = [&window] {
        const auto *label = window.findChild<QLabel *>(QStringLiteral("printProgressText"));
        return label && label->isVisible() && label->text().startsWith(QStringLiteral("Page ")) &&
               !label->text().startsWith(QStringLiteral("Page 0 "));
    };
    // If no page shows within 60 seconds, no shot is saved, but the print is still awaited.
    if (QTest::qWaitFor(pageShown, 60000))
        widget_shots::save(&window, dir, QStringLiteral("print_progress"), "PrintedPagesShots");
    // The print is left to finish before main returns.
    awaitTask(std::move(printing));
    return 0;
}
