// Checks of the Windows host's pieces that only show from inside the process, run under Wine by
// windows_program_test: one line per check, "ok <name>" or "FAIL <name>: <detail>"; the exit code
// is the number of failures.
#include "collect_engine_arguments.h"
#include "non_client_scaling.h"
#include "win32_window.h"
#include "window_class_registry.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Raised by check for each failure and returned from main as the exit code.
int failures = 0;

// Prints one result line; detail appears only when the check fails.
void check(const char *name, bool passed, const std::string &detail = {})
{
    if (passed) {
        std::printf("ok %s\n", name);
    } else {
        ++failures;
        std::printf("FAIL %s: %s\n", name, detail.c_str());
    }
}

// Asks Windows whether the host's class name is registered for this module, which shows the
// registry's state from outside.
bool classRegistered()
{
    WNDCLASSW windowClass;
    return GetClassInfoW(GetModuleHandleW(nullptr), WindowClassRegistry::kClassName, &windowClass) != 0;
}

// PM_NOREMOVE leaves the WM_QUIT in the queue, so it must be removed separately afterwards.
bool quitPending()
{
    MSG quit;
    return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

void checkWideToUtf8()
{
    // Null and empty input give empty text, and a surrogate pair becomes one four-byte sequence.
    // An unpaired surrogate anywhere makes the whole result empty rather than replaced or skipped.
    const struct
    {
        const char *name;
        const wchar_t *text;
        std::string utf8;
    } cases[] = {
        {"wide-to-utf8 none", nullptr, ""},
        {"wide-to-utf8 empty", L"", ""},
        {"wide-to-utf8 ascii", L"a b", "a b"},
        {"wide-to-utf8 non-ascii", L"Gr\u00fc\u00dfe \u65e5\u672c", "Gr\xc3\xbc\xc3\x9f" "e \xe6\x97\xa5\xe6\x9c\xac"},
        {"wide-to-utf8 surrogate pair", L"\xd83d\xde00", "\xf0\x9f\x98\x80"},
        {"wide-to-utf8 unpaired high surrogate", L"a\xd83d" L"b", ""},
        {"wide-to-utf8 unpaired low surrogate", L"\xde00", ""},
    };
    for (const auto &row : cases) {
        const std::string converted = WideToUtf8(row.text);
        check(row.name, converted == row.utf8, "got \"" + converted + "\"");
    }
}

void checkWindowLifetime()
{
    {
        Win32Window window;
        check("window opens", window.Open(L"check", 10, 10, 320, 200), "Open returned false");
        check("window starts hidden", window.WindowHandle() && !IsWindowVisible(window.WindowHandle()));
        check("class registered while open", classRegistered());

        // Destroying the window from outside must reach the object, clearing its handle without
        // posting WM_QUIT, since quitting was not asked for.
        DestroyWindow(window.WindowHandle());
        check("handle cleared when destroyed", window.WindowHandle() == nullptr);
        check("no quit message when not asked for", !quitPending());
        check("class stays registered while the object lives", classRegistered());

        check("window opens again", window.Open(L"check", 10, 10, 320, 200), "second Open returned false");
        HWND first = window.WindowHandle();
        // A second Open on an open window must destroy the first one, so the old handle no longer
        // names a window.
        check("opening again replaces the window", window.Open(L"check", 10, 10, 320, 200) && IsWindow(first) == FALSE);

        window.SetQuitWhenClosed(true);
        DestroyWindow(window.WindowHandle());
        check("quit message when asked for", quitPending());
        MSG quit;
        // Taken out so the quit message does not remain in the queue for later checks.
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    // The block's end destroyed the only object, so the class must be gone.
    check("class unregistered with the last object", !classRegistered());

    // first is never opened; its life alone must keep the class registered after second is
    // destroyed.
    Win32Window first;
    {
        Win32Window second;
        second.Open(L"check", 10, 10, 320, 200);
    }
    check("class kept while another object lives", classRegistered());
}

// What the window asked of the library lookup while it was created, in order, next to the
// window's own messages; Wine's EnableNonClientDpiScaling is a stub, so this is seen from here.
struct LookupRecord
{
    std::vector<std::string> calls;
    // The handle passed to the fake enable function, compared later with the opened window's
    // handle.
    HWND scaledWindow = nullptr;
    // Whether the window's GWLP_USERDATA already held the object's address when enable was called.
    bool boundWhenScaled = false;
    // Makes fakeLoad return null, as for a missing library.
    bool failLoad = false;
    // Makes fakeFind return null, as for a missing function.
    bool lackFunction = false;
    // The RecordingWindow under test, set after construction and before Open.
    const void *window = nullptr;
} lookupRecord;

// Any address stands for the loaded library; the fakes never use it.
HMODULE const kFakeUser32 = reinterpret_cast<HMODULE>(&lookupRecord);

BOOL WINAPI fakeEnableNonClientDpiScaling(HWND window)
{
    lookupRecord.calls.push_back("enable");
    lookupRecord.scaledWindow = window;
    lookupRecord.boundWhenScaled = GetWindowLongPtrW(window, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(lookupRecord.window);
    return TRUE;
}

HMODULE WINAPI fakeLoad(LPCSTR name)
{
    lookupRecord.calls.push_back(std::string("load ") + name);
    return lookupRecord.failLoad ? nullptr : kFakeUser32;
}

FARPROC WINAPI fakeFind(HMODULE library, LPCSTR name)
{
    // A handle other than the fake library is marked in the text, so the call list no longer
    // matches the expected one.
    lookupRecord.calls.push_back(std::string("find ") + name + (library == kFakeUser32 ? "" : " in another library"));
    if (lookupRecord.lackFunction)
        return nullptr;
    // Casting through a plain function pointer turns the typed fake into the FARPROC the lookup
    // hands back.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(fakeEnableNonClientDpiScaling));
}

BOOL WINAPI fakeRelease(HMODULE library)
{
    lookupRecord.calls.push_back(library == kFakeUser32 ? "release" : "release another library");
    return TRUE;
}

// Records the window's creation message, to place the lookup before it.
class RecordingWindow : public Win32Window
{
protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override
    {
        // Recording WM_CREATE puts the window's creation into the same call list, after the lookup
        // steps.
        if (message == WM_CREATE)
            lookupRecord.calls.push_back("create");
        return Win32Window::HandleMessage(window, message, wparam, lparam);
    }
};

std::string joined(const std::vector<std::string> &calls)
{
    std::string text;
    for (const std::string &call : calls)
        text += (text.empty() ? "" : ", ") + call;
    return text;
}

void checkNonClientScaling()
{
    // The real lookup is saved here and restored at the end, so later code in the process uses the
    // system functions again.
    const LibraryLookup system = NonClientScalingLookup();
    NonClientScalingLookup() = {fakeLoad, fakeFind, fakeRelease};
    const struct
    {
        const char *name;
        bool failLoad;
        bool lackFunction;
        std::vector<std::string> calls;
    } cases[] = {
        {"non-client scaling asked for while the window is created", false, false,
         {"load User32.dll", "find EnableNonClientDpiScaling", "enable", "release", "create"}},
        {"non-client scaling skipped where the function is missing", false, true,
         {"load User32.dll", "find EnableNonClientDpiScaling", "release", "create"}},
        {"non-client scaling skipped where the library is missing", true, false, {"load User32.dll", "create"}},
    };
    for (const auto &row : cases) {
        // Reset for each case, so the recorded calls are only this window's.
        lookupRecord = {};
        lookupRecord.failLoad = row.failLoad;
        lookupRecord.lackFunction = row.lackFunction;
        RecordingWindow window;
        lookupRecord.window = &window;
        const bool opened = window.Open(L"check", 10, 10, 320, 200);
        // Cases with fewer than five calls never reach enable. Only the full case checks that the
        // scaled window was this one and was already bound to its object.
        const bool scaledTheWindow = row.calls.size() < 5
                                     || (lookupRecord.scaledWindow == window.WindowHandle() && lookupRecord.boundWhenScaled);
        check(row.name, opened && lookupRecord.calls == row.calls && scaledTheWindow,
              "opened=" + std::to_string(opened) + " calls: " + joined(lookupRecord.calls)
                  + " scaled the window bound to its object=" + std::to_string(scaledTheWindow));
    }
    // Restores the system lookup saved above.
    NonClientScalingLookup() = system;
}

} // namespace

int main()
{
    // Each check adds to failures, and main returns their count.
    checkWideToUtf8();
    checkWindowLifetime();
    checkNonClientScaling();
    std::fflush(stdout);
    return failures;
}
