/*
 * Gives the process a new console, points the C runtime's standard output and error at it, and
 * then has the engine resynchronise its own output streams.
 */
#include "debug_console.h"

#include <brevanto_engine.h>

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

void OpenDebugConsole()
{
    // Fails and leaves every stream as it was when the process already has a console.
    if (!AllocConsole())
        return;
    FILE *stream = nullptr;
    if (freopen_s(&stream, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&stream, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    // std::cout and std::cerr write to the reopened files again.
    std::ios::sync_with_stdio();
    BrevantoEngineResyncOutputStreams();
}
