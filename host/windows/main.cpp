#include "collect_engine_arguments.h"
#include "debug_console.h"
#include "engine_host_window.h"

#include <engine_project.h>
#include <main_window_parameters.h>

#include <windows.h>

#include <memory>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    // Started from a console, the output goes there; under a debugger without one, a new one.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        OpenDebugConsole();

    // For the plug-ins and the shell dialogs; the engine does not depend on the outcome.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    engine::EngineProject project = engine::EngineProject::fromDataDirectory(L"data");
    project.entrypointArguments = CollectEngineArguments();

    auto window = std::make_unique<EngineHostWindow>(std::move(project));
    constexpr host::LogicalPlacement placement = host::kMainWindowPlacement;
    if (!window->Open(host::kMainWindowTitleWide, placement.x, placement.y, placement.width, placement.height))
        return 1;
    window->SetQuitWhenClosed(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    window.reset();
    // The value the quit message carries: 0 when the window closed, another when something else
    // ended the program with a code of its own.
    return static_cast<int>(message.wParam);
}
