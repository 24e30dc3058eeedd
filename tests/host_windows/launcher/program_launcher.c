// Starts a program the way a user or a developer may: from a console, under a debugger, or both,
// which a plain `wine program.exe` from a test cannot arrange; or as a Windows parent without either.
//   program_launcher.exe <console|debugger|console-debugger|plain> <program>
// The program's standard output and error are the launcher's own, so that the test reads its
// records; the launcher's exit code is the program's. Codes from 100 up are the launcher's failures.
// Wine hands a Unix parent only the low byte of an exit code, so the launcher also writes the whole
// code as its last line: "program exit code=<code>".
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

// The title of the launcher's console, by which the program's records tell it from another one.
#define LAUNCHER_CONSOLE_TITLE L"brevanto test launcher"

static DWORD runDebugLoop(void)
{
    for (;;) {
        DEBUG_EVENT event;
        if (!WaitForDebugEvent(&event, INFINITE))
            return 103;
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case EXCEPTION_DEBUG_EVENT:
            // The initial breakpoint is the debugger's; everything else is the program's to handle.
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                status = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case CREATE_PROCESS_DEBUG_EVENT:
            if (event.u.CreateProcessInfo.hFile)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile)
                CloseHandle(event.u.LoadDll.hFile);
            break;
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
        if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT)
            return 0;
    }
}

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3)
        return 100;
    const int console = wcsstr(argv[1], L"console") != NULL;
    const int debugger = wcsstr(argv[1], L"debugger") != NULL;

    // Taken before the console changes: a console of the launcher's own would replace them.
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    SetHandleInformation(output, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    SetHandleInformation(error, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);

    FreeConsole();
    if (console) {
        if (!AllocConsole())
            return 101;
        SetConsoleTitleW(LAUNCHER_CONSOLE_TITLE);
    }

    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = NULL;
    startup.hStdOutput = output;
    startup.hStdError = error;
    wchar_t commandLine[MAX_PATH + 3];
    swprintf(commandLine, MAX_PATH + 3, L"\"%ls\"", argv[2]);
    // Windows never connects a graphical program to its starter's console by itself: it has one only
    // when it attaches. Wine passes the console on to every child unless told not to.
    DWORD flags = DETACHED_PROCESS;
    if (debugger)
        flags |= DEBUG_ONLY_THIS_PROCESS;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(argv[2], commandLine, NULL, NULL, TRUE, flags, NULL, NULL, &startup, &process))
        return 102;
    CloseHandle(process.hThread);

    if (debugger) {
        const DWORD failure = runDebugLoop();
        if (failure)
            return (int)failure;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 104;
    if (GetExitCodeProcess(process.hProcess, &exitCode)) {
        char line[64];
        const int length = snprintf(line, sizeof line, "program exit code=%lu\n", (unsigned long)exitCode);
        DWORD written = 0;
        WriteFile(output, line, (DWORD)length, &written, NULL);
    }
    CloseHandle(process.hProcess);
    return (int)exitCode;
}
