// Starts the full print of the largest school, ends its event loop while the print's pages are
// being built and leaves main as the program does (the event loop returns, the window goes, then
// the application object): it must end with exit code 0. Prints what the print had reached.

#include "export_fixtures.h"
#include "print_recorder.h"

#include <app_theme.h>
#include <platform_binding.h>
#include <timetable_export_service.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // With the app's own fonts, as the program has them.
    AppTheme::apply(app, QStringLiteral(BREVANTO_FONTS_DIR));
    const export_fixtures::SchoolData huge = export_fixtures::hugeSchool();
    auto printer = std::make_unique<PrintRecorder>();
    QCoro::Task<QString> printing = TimetableExportService::printFullTimetable(
        huge.pairs(), huge.school, huge.subjects, huge.teachers);

    // The progress dialog shows "Preparing the pages" while the view is laid out, then "Page n of
    // m" as pages are rendered. The first argument says when to leave: "shown", as soon as the
    // dialog shows (mostly while the view is laid out), or "pages" (the default), once pages are
    // being rendered.
    const QString leaveAt = QString::fromLocal8Bit(argc > 1 ? argv[1] : "pages") ==
                                    QLatin1String("shown")
                                ? QString()
                                : QStringLiteral("Page ");
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &app, [&app, &poll, &leaveAt] {
        const QWidget *window = PlatformBinding::mainWindow();
        const auto *text =
            window ? window->findChild<QLabel *>(QStringLiteral("printProgressText")) : nullptr;
        if (!text || !text->text().startsWith(leaveAt))
            return;
        std::printf("[PrintAtExit] leaving at %s\n", qUtf8Printable(text->text()));
        std::fflush(stdout);
        poll.stop();
        app.quit();
    });
    poll.start();
    // Long enough for any machine to be well into the pages.
    QTimer::singleShot(120000, &app, [&app] {
        std::printf("[PrintAtExit] no page was reported\n");
        app.exit(2);
    });
    const int code = QApplication::exec();
    printer.reset();
    return code;
}
