#include "collect_engine_arguments.h"
#include "engine_host_window.h"
#include "single_instance.h"

#include <engine_project.h>
#include <main_window_parameters.h>
#include <guarded_application.h>

#include <QMessageBox>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

void bringToFront(QWidget *window)
{
    // A window that has not been shown yet shows itself at the engine's first frame.
    if (!window->isVisible())
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

} // namespace

int main(int argc, char **argv)
{
    // The log goes to standard output one line per event; a pipe would otherwise hold lines back
    // until the buffer fills or the program ends.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A write beyond the user's file-size limit then fails with an error that the app reports
    // ("larger than the system allows") instead of ending the program and its unsaved work.
    std::signal(SIGXFSZ, SIG_IGN);

    // Taken before Qt sees argv, which removes the options it knows.
    const QByteArrayList engineArguments = CollectEngineArguments(argc, argv);

    // An exception escaping a widget's event handler is reported instead of ending the program.
    engine::GuardedApplication application(argc, argv);
    // The main window decides when the program ends, not the last window that closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // Two copies would each write the data file from their own memory and lose each other's
    // edits: a second start shows the first one's window instead.
    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    switch (instance.claim()) {
    case SingleInstance::Claim::First:
        break;
    case SingleInstance::Claim::OtherRaised:
        std::printf("[Host] Brevanto is already open; its window was brought to the front\n");
        return 0;
    case SingleInstance::Claim::OtherUnreachable:
        std::printf("[Host] Brevanto is already open\n");
        QMessageBox::information(nullptr, QStringLiteral("Brevanto"), QStringLiteral("Brevanto is already open."));
        return 1;
    }

    engine::EngineProject project = engine::EngineProject::fromDataDirectory(QStringLiteral("data"));
    project.entrypointArguments = engineArguments;

    auto window = std::make_unique<EngineHostWindow>(std::move(project));
    constexpr host::LogicalPlacement placement = host::kMainWindowPlacement;
    if (!window->open(QString::fromLatin1(host::kMainWindowTitle), QPoint(placement.x, placement.y),
                      QSize(placement.width, placement.height)))
        return 1;
    window->setQuitWhenClosed(true);
    instance.onRaiseRequested([target = window.get()] { bringToFront(target); });

    QApplication::exec();
    window.reset();
    return 0;
}
