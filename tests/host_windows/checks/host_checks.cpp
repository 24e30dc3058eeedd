// Checks of the Windows host's pieces that only show from inside the process, run under Wine by
// windows_program_test: one line per check, "ok <name>" or "FAIL <name>: <detail>"; the exit code
// is the number of failures.
#include "collect_engine_arguments.h"
#include "win32_window.h"
#include "window_class_registry.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int failures = 0;

void check(const char *name, bool passed, const std::string &detail = {})
{
    if (passed) {
        std::printf("ok %s\n", name);
    } else {
        ++failures;
        std::printf("FAIL %s: %s\n", name, detail.c_str());
    }
}

bool classRegistered()
{
    WNDCLASSW windowClass;
    return GetClassInfoW(GetModuleHandleW(nullptr), WindowClassRegistry::kClassName, &windowClass) != 0;
}

bool quitPending()
{
    MSG quit;
    return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != 0;
}

void checkWideToUtf8()
{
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

        DestroyWindow(window.WindowHandle());
        check("handle cleared when destroyed", window.WindowHandle() == nullptr);
        check("no quit message when not asked for", !quitPending());
        check("class stays registered while the object lives", classRegistered());

        check("window opens again", window.Open(L"check", 10, 10, 320, 200), "second Open returned false");
        HWND first = window.WindowHandle();
        check("opening again replaces the window", window.Open(L"check", 10, 10, 320, 200) && IsWindow(first) == FALSE);

        window.SetQuitWhenClosed(true);
        DestroyWindow(window.WindowHandle());
        check("quit message when asked for", quitPending());
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    check("class unregistered with the last object", !classRegistered());

    Win32Window first;
    {
        Win32Window second;
        second.Open(L"check", 10, 10, 320, 200);
    }
    check("class kept while another object lives", classRegistered());
}

} // namespace

int main()
{
    checkWideToUtf8();
    checkWindowLifetime();
    std::fflush(stdout);
    return failures;
}
