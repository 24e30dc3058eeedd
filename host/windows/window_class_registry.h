#pragma once

// The one window class of the program's top-level windows, registered on first use and
// unregistered when the last window object is gone. Lives for the whole process once created.
class WindowClassRegistry
{
public:
    static WindowClassRegistry &Instance();

    // The class name, registering the class first if needed.
    const wchar_t *WindowClass();
    void UnregisterWindowClass();

    static constexpr wchar_t kClassName[] = L"ENGINE_HOST_WIN32_WINDOW";

private:
    WindowClassRegistry() = default;

    bool m_registered = false;
};
