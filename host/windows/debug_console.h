#pragma once

// Opens a console for the process and points standard output and standard error at it, so that a
// program started from a debugger without a console still shows its diagnostic output.
void OpenDebugConsole();
