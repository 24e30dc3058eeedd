#pragma once

#include <windows.h>

#include <string>

// The program's top-level window: created hidden at a place scaled by the DPI of its monitor, with
// a title bar that follows the user's light or dark theme, one child window (the content) filling
// its client area, and an end of the message loop when it is destroyed, if asked. A derived window
// puts its content in place in OnOpened and takes it down in OnClosing.
class Win32Window
{
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Closes a window opened before, then creates the window at origin and size (logical units)
    // and runs OnOpened. False when the window could not be created or OnOpened refused.
    bool Open(const std::wstring &title, int x, int y, int width, int height);
    // True when the window was visible before.
    bool ShowNormal();
    // Runs OnClosing, destroys the window and, when no window object is left, unregisters the
    // window class.
    void Close();
    void AttachContent(HWND content);
    RECT ClientArea() const;
    void SetQuitWhenClosed(bool quitWhenClosed) { m_quitWhenClosed = quitWhenClosed; }

    HWND WindowHandle() const { return m_window; }

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

protected:
    // The base handling of the window's messages once the object is bound to it.
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool OnOpened();
    virtual void OnClosing();

private:
    bool m_quitWhenClosed = false;
    HWND m_window = nullptr;
    HWND m_content = nullptr;
};
