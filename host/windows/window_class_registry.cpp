#include "window_class_registry.h"

#include "resource_ids.h"
#include "win32_window.h"

#include <windows.h>

WindowClassRegistry &WindowClassRegistry::Instance()
{
    // Never destroyed: windows may still be torn down while static objects are.
    static WindowClassRegistry *registry = new WindowClassRegistry;
    return *registry;
}

const wchar_t *WindowClassRegistry::WindowClass()
{
    if (!m_registered) {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = Win32Window::WindowProcedure;
        windowClass.cbClsExtra = 0;
        windowClass.cbWndExtra = 0;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = nullptr;
        windowClass.lpszMenuName = nullptr;
        windowClass.lpszClassName = kClassName;
        // A failed registration shows as a failed window creation; the flag is set either way so
        // that it is not retried for every window.
        RegisterClassW(&windowClass);
        m_registered = true;
    }
    return kClassName;
}

void WindowClassRegistry::UnregisterWindowClass()
{
    UnregisterClassW(kClassName, nullptr);
    m_registered = false;
}
