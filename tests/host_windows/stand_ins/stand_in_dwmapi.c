// Stands in for the system's dwmapi.dll, whose DwmSetWindowAttribute Wine accepts without effect:
// records what the program asked for, so that the title bar's dark mode can be checked.
#include "stand_in_record.h"

#include <windows.h>

__declspec(dllexport) HRESULT WINAPI DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    (void)window;
    if (size == sizeof(DWORD))
        StandInRecord("dwm attribute=%lu value=%lu", (unsigned long)attribute, (unsigned long)*(const DWORD *)value);
    else
        StandInRecord("dwm attribute=%lu size=%lu", (unsigned long)attribute, (unsigned long)size);
    return S_OK;
}
