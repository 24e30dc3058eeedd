/*
 * Binds one top-level Win32 window to each object. Open creates the window at a place scaled by
 * the DPI of the monitor nearest the origin and passes the object along, and WindowProcedure
 * stores it at WM_NCCREATE so that every later message reaches HandleMessage. Close and WM_DESTROY
 * both run OnClosing and clear the handle. A process-wide count of window objects decides when the
 * shared window class is unregistered. The content child follows the client area's size and takes
 * the focus on activation.
 */
#include "win32_window.h"

#include "non_client_scaling.h"
#include "system_theme.h"
#include "window_class_registry.h"

#include <brevanto_engine.h>
#include <main_window_parameters.h>

namespace {

// Live window objects; the window class is unregistered when the last one is gone.
int activeWindowCount = 0;

} // namespace

Win32Window::Win32Window()
{
    // Counts objects, not windows: an object whose window is gone still counts.
    ++activeWindowCount;
}

Win32Window::~Win32Window()
{
    --activeWindowCount;
    // Inside the destructor the derived part is already gone, so Close runs this class's
    // OnClosing, not a derived one.
    Close();
}

bool Win32Window::Open(const std::wstring &title, int x, int y, int width, int height)
{
    // OnClosing runs here even when no window was open before.
    Close();

    const wchar_t *windowClass = WindowClassRegistry::Instance().WindowClass();

    const POINT origin{x, y};
    HMONITOR monitor = MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST);
    const double dpi = BrevantoEngineGetDpiForMonitor(monitor);

    // this travels as the creation parameter that WindowProcedure reads. Without WS_VISIBLE the
    // window stays hidden until ShowNormal.
    HWND window = CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, host::scaleToDpi(x, dpi),
                                  host::scaleToDpi(y, dpi), host::scaleToDpi(width, dpi),
                                  host::scaleToDpi(height, dpi), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;

    ApplySystemTheme(window);
    // The opening hook may run a message loop in which the window is destroyed; then it is not open.
    const bool opened = OnOpened();
    // WM_DESTROY clears m_window, so a window destroyed inside OnOpened gives false even when the
    // hook returned true.
    return opened && m_window;
}

bool Win32Window::ShowNormal()
{
    // ShowWindow reports the earlier visibility, not success.
    return ShowWindow(m_window, SW_SHOWNORMAL) != 0;
}

void Win32Window::Close()
{
    // Runs while the window still exists, so a derived window can take its content down before its
    // parent goes.
    OnClosing();
    if (m_window) {
        // Sends WM_DESTROY, which comes back here with the handle already cleared.
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    // The class is unregistered only when the count is zero, which happens during the last
    // object's destructor.
    if (activeWindowCount == 0)
        WindowClassRegistry::Instance().UnregisterWindowClass();
}

void Win32Window::AttachContent(HWND content)
{
    m_content = content;
    // Filled at once, because WM_SIZE covers only later changes of size.
    SetParent(content, m_window);
    const RECT area = ClientArea();
    MoveWindow(content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    SetFocus(content);
}

RECT Win32Window::ClientArea() const
{
    RECT area{};
    GetClientRect(m_window, &area);
    return area;
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Until this message binds the object, messages fall through to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto *creation = reinterpret_cast<CREATESTRUCTW *>(lparam);
        auto *that = static_cast<Win32Window *>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(that));
        EnableNonClientScaling(window);
        // Set during creation, so the handle is known before CreateWindowExW returns and OnOpened
        // can use it.
        that->m_window = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (auto *that = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return that->HandleMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // Cleared before Close, so Close does not destroy the window a second time. Close still
        // runs OnClosing and may unregister the class.
        m_window = nullptr;
        Close();
        // The quit message makes GetMessageW return 0, and its wParam of 0 becomes the program's
        // exit code.
        if (m_quitWhenClosed)
            PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (m_content) {
            const RECT area = ClientArea();
            MoveWindow(m_content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (m_content)
            SetFocus(m_content);
        return 0;
    case WM_DPICHANGED: {
        // lparam points to the rectangle the system proposes for the new DPI, which the window
        // takes as it is.
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        // Reads the user's app theme again and applies it to the title bar.
        ApplySystemTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

// The base window accepts the opening.
bool Win32Window::OnOpened()
{
    return true;
}

void Win32Window::OnClosing() {}
