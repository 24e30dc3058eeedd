#pragma once

#include <windows.h>

// Windows 10 1607 and later scale the title bar and borders of a per-monitor aware window only when
// the window asks, while it is being created (WM_NCCREATE). The function is looked up at run time,
// so that the program still starts where it is missing.
void EnableNonClientScaling(HWND window);

// The library calls behind that lookup. The in-process checks replace them to see the calls, which
// Wine answers with a stub that does nothing visible.
struct LibraryLookup
{
    HMODULE(WINAPI *load)(LPCSTR name);
    FARPROC(WINAPI *find)(HMODULE library, LPCSTR name);
    BOOL(WINAPI *release)(HMODULE library);
};

LibraryLookup &NonClientScalingLookup();
