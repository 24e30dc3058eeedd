#include "non_client_scaling.h"

LibraryLookup &NonClientScalingLookup()
{
    static LibraryLookup lookup{LoadLibraryA, GetProcAddress, FreeLibrary};
    return lookup;
}

void EnableNonClientScaling(HWND window)
{
    const LibraryLookup &lookup = NonClientScalingLookup();
    HMODULE user32 = lookup.load("User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScalingFunction = BOOL(WINAPI *)(HWND);
    // Through a generic function pointer: FARPROC's own type does not match the function's.
    if (auto enable = reinterpret_cast<EnableNonClientDpiScalingFunction>(
            reinterpret_cast<void (*)()>(lookup.find(user32, "EnableNonClientDpiScaling"))))
        enable(window);
    lookup.release(user32);
}
