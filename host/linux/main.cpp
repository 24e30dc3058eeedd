#include "collect_engine_arguments.h"
#include "engine_host_window.h"

#include <engine_project.h>
#include <main_window_parameters.h>
#include <guarded_application.h>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    // The log goes to standard output one line per event; a pipe would otherwise hold lines back
    // until the buffer fills or the program ends.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // Taken before Qt sees argv, which removes the options it knows.
    const QByteArrayList engineArguments = CollectEngineArguments(argc, argv);

    // An exception escaping a widget's event handler is reported instead of ending the program.
    engine::GuardedApplication application(argc, argv);
    // The main window decides when the program ends, not the last window that closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    engine::EngineProject project = engine::EngineProject::fromDataDirectory(QStringLiteral("data"));
    project.entrypointArguments = engineArguments;

    auto window = std::make_unique<EngineHostWindow>(std::move(project));
    constexpr host::LogicalPlacement placement = host::kMainWindowPlacement;
    if (!window->open(QString::fromLatin1(host::kMainWindowTitle), QPoint(placement.x, placement.y),
                      QSize(placement.width, placement.height)))
        return 1;
    window->setQuitWhenClosed(true);

    QApplication::exec();
    window.reset();
    return 0;
}
