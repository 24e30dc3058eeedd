// A stand-in for the UI engine on Windows, for running the real host program under Wine: its view
// is a child window that paints a frame of its own, reports its frames, answers DPI queries and
// records every call the host makes, one line each (stand_in_record.h). The environment variable
// BREVANTO_STAND_IN_ENGINE steers it, as words separated by spaces:
//   no-engine, no-view    creating the controller fails in that way;
//   handle:0x0005         the engine handles that top-level message itself (result 0);
//   then:<action>         after the first frame, in order: resize, font-change, theme-light,
//                         theme-dark, dpi-changed, activate, close, quit:<exit value>,
//                         call:<plug-in name> (calls that plug-in, stand_in_plugin_calls.h);
//   close-while:<step>    the engine runs a message loop of its own during that step of the
//                         window's opening (create, registrar, redraw), in which the window is
//                         closed, as a plug-in's modal loop may do.
// A released controller, engine or view is kept in memory and marked: any later call with it is
// recorded as "used after release", instead of reading freed memory. Releasing a controller posts a
// message that is recorded when it is dispatched: only a message loop that still runs after the
// release dispatches it.
#include "stand_in_plugin_calls.h"
#include "stand_in_record.h"

#include <brevanto_engine.h>

#include <imm.h>
#include <io.h>
#include <shellscalingapi.h>

#include <cstdio>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

struct BrevantoEnginePluginRegistrar_
{
    std::string pluginName;
    StandInPluginCallHandler callHandler = nullptr;
};

struct Script;

struct BrevantoEngine_
{
    const Script *script = nullptr;
    std::map<std::string, std::unique_ptr<BrevantoEnginePluginRegistrar_>> registrars;
    BrevantoEngineCallback nextFrameCallback = nullptr;
    void *nextFrameData = nullptr;
};

struct BrevantoEngineView_
{
    HWND parking = nullptr;
    HWND window = nullptr;
    int frames = 0;
};

struct Script
{
    bool noEngine = false;
    bool noView = false;
    std::set<UINT> handled;
    std::deque<std::string> actions;
    std::set<std::string> closeWhile;
};

struct BrevantoEngineViewController_
{
    Script script;
    std::unique_ptr<BrevantoEngine_> engine;
    std::unique_ptr<BrevantoEngineView_> view;
    std::vector<std::string> arguments;
    bool actionsStarted = false;
    // Set while the stand-in moves the window for a DPI change, to record how it was moved.
    bool recordingPlacement = false;
};

namespace {

constexpr UINT kFrameRendered = WM_APP + 1;
constexpr UINT kNextAction = WM_APP + 2;
constexpr UINT kEngineReleased = WM_APP + 3;
constexpr wchar_t kViewClass[] = L"BrevantoStandInEngineView";
constexpr wchar_t kNoticeClass[] = L"BrevantoStandInEngineNotices";
constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

constexpr wchar_t kHostWindowClass[] = L"ENGINE_HOST_WIN32_WINDOW";
constexpr int kAppIconId = 101;

HINSTANCE engineModule = nullptr;
// A message-only window of the engine library that outlives every controller, for the message that
// a released controller posts.
HWND noticeWindow = nullptr;

// Everything handed out and not yet released: controllers, engines and views.
std::set<const void *> liveObjects;

bool alive(const void *object, const char *call)
{
    if (liveObjects.count(object))
        return true;
    StandInRecord("used after release: %s", call);
    return false;
}

std::string utf8(const wchar_t *text)
{
    if (!text)
        return "<none>";
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(length > 0 ? length - 1 : 0, '\0');
    if (length > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    return result;
}

Script readScript()
{
    Script script;
    char buffer[2048] = {};
    if (!GetEnvironmentVariableA("BREVANTO_STAND_IN_ENGINE", buffer, sizeof buffer))
        return script;
    std::istringstream words{std::string(buffer)};
    for (std::string word; words >> word;) {
        if (word == "no-engine")
            script.noEngine = true;
        else if (word == "no-view")
            script.noView = true;
        else if (word.rfind("handle:", 0) == 0)
            script.handled.insert(static_cast<UINT>(std::stoul(word.substr(7), nullptr, 16)));
        else if (word.rfind("then:", 0) == 0)
            script.actions.push_back(word.substr(5));
        else if (word.rfind("close-while:", 0) == 0)
            script.closeWhile.insert(word.substr(12));
    }
    return script;
}

HWND topLevelOf(const BrevantoEngineView_ &view)
{
    return GetAncestor(view.window, GA_ROOT);
}

std::string sizeOf(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return std::to_string(client.right - client.left) + "x" + std::to_string(client.bottom - client.top);
}

std::string placeOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right - rect.left) +
           "," + std::to_string(rect.bottom - rect.top);
}

BOOL CALLBACK findHostWindow(HWND window, LPARAM found)
{
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (std::wstring(className) != kHostWindowClass)
        return TRUE;
    *reinterpret_cast<HWND *>(found) = window;
    return FALSE;
}

// A modal loop of the engine's own, as a plug-in's registration may run one: the window is
// asked to close and the loop dispatches until it is gone. A quit message is put back for the
// program's own loop.
void closeHostWindowInOwnLoop(const Script &script, const char *step)
{
    if (!script.closeWhile.count(step))
        return;
    HWND host = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findHostWindow, reinterpret_cast<LPARAM>(&host));
    if (!host) {
        StandInRecord("own loop in %s: no host window", step);
        return;
    }
    PostMessageW(host, WM_CLOSE, 0, 0);
    MSG message;
    while (IsWindow(host) && GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (!IsWindow(host) && PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        PostQuitMessage(static_cast<int>(message.wParam));
    StandInRecord("own loop in %s: window closed=%d", step, IsWindow(host) ? 0 : 1);
}

// The class icon against the program's icon 101 and the system's default application icon, all
// loaded as shared icons, which come back as the same handle for the same resource.
const char *classIconOf(HWND window)
{
    const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
    if (!icon)
        return "none";
    if (icon == LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAppIconId)))
        return "program-101";
    if (icon == LoadIconW(nullptr, IDI_APPLICATION))
        return "system-application";
    return "other";
}

// The console the process is attached to, by its title; the test's launcher names its own.
std::string consoleOf()
{
    wchar_t title[256] = {};
    SetLastError(ERROR_SUCCESS);
    if (!GetConsoleTitleW(title, 256) && GetLastError() != ERROR_SUCCESS)
        return "none";
    return "title=" + utf8(title);
}

// A console shows as a character device (the mode of a write-only console handle cannot be read);
// the test's own output is a pipe.
const char *streamKind(FILE *stream)
{
    switch (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))))) {
    case FILE_TYPE_CHAR:
        return "character-device";
    case FILE_TYPE_PIPE:
        return "pipe";
    default:
        return "other";
    }
}

void paintFrame(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area{};
    GetClientRect(window, &area);
    HBRUSH background = CreateSolidBrush(RGB(0xF5, 0xF7, 0xFA));
    FillRect(dc, &area, background);
    DeleteObject(background);

    const UINT dpi = GetDpiForWindow(window);
    RECT banner = area;
    banner.bottom = MulDiv(64, static_cast<int>(dpi), 96);
    HBRUSH navy = CreateSolidBrush(RGB(0x1A, 0x23, 0x7E));
    FillRect(dc, &banner, navy);
    DeleteObject(navy);

    HFONT font = CreateFontW(-MulDiv(14, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, L"Tahoma");
    HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
    const int margin = MulDiv(16, static_cast<int>(dpi), 96);
    RECT title{area.left + margin, banner.top, area.right, banner.bottom};
    DrawTextW(dc, L"Stand-in engine", -1, &title, DT_SINGLELINE | DT_VCENTER);
    SetTextColor(dc, RGB(0x20, 0x20, 0x20));
    const std::wstring details = L"View " + std::to_wstring(area.right) + L" \u00d7 " + std::to_wstring(area.bottom) +
                                 L" pixels at " + std::to_wstring(dpi) + L" DPI";
    RECT line{area.left + margin, banner.bottom + margin, area.right, area.bottom};
    DrawTextW(dc, details.c_str(), -1, &line, DT_SINGLELINE);
    SelectObject(dc, previous);
    DeleteObject(font);
    EndPaint(window, &paint);
}

void runAction(BrevantoEngineViewController_ &controller, const std::string &action)
{
    HWND view = controller.view->window;
    HWND top = topLevelOf(*controller.view);
    if (action == "resize") {
        SetWindowPos(top, nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        StandInRecord("resized client=%s content=%s", sizeOf(top).c_str(), sizeOf(view).c_str());
    } else if (action == "font-change") {
        SendMessageW(top, WM_FONTCHANGE, 0, 0);
    } else if (action == "theme-light" || action == "theme-dark") {
        const DWORD light = action == "theme-light" ? 1 : 0;
        RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", REG_DWORD, &light, sizeof light);
        SendMessageW(top, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    } else if (action == "dpi-changed") {
        // Another window of the program is active and above the main window: a DPI change must
        // leave both so.
        HWND other = CreateWindowExW(0, kViewClass, L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                     nullptr, nullptr, engineModule, nullptr);
        SetActiveWindow(other);
        RECT suggested{100, 50, 100 + 1920, 50 + 1080};
        controller.recordingPlacement = true;
        SendMessageW(top, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
        controller.recordingPlacement = false;
        bool otherAbove = false;
        for (HWND above = GetWindow(top, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV))
            otherAbove = otherAbove || above == other;
        StandInRecord("dpi changed window=%s other-active=%d other-above=%d", placeOf(top).c_str(),
                      GetActiveWindow() == other ? 1 : 0, otherAbove ? 1 : 0);
        DestroyWindow(other);
    } else if (action == "activate") {
        SetFocus(top);
        SendMessageW(top, WM_ACTIVATE, WA_ACTIVE, 0);
        StandInRecord("activated focus-on-content=%d", GetFocus() == view ? 1 : 0);
    } else if (action == "close") {
        PostMessageW(top, WM_CLOSE, 0, 0);
    } else if (action.rfind("quit:", 0) == 0) {
        PostQuitMessage(std::stoi(action.substr(5)));
    } else if (action.rfind("call:", 0) == 0) {
        const std::string plugin = action.substr(5);
        const auto registrar = controller.engine->registrars.find(plugin);
        if (registrar == controller.engine->registrars.end() || !registrar->second->callHandler)
            StandInRecord("call of %s: not registered", plugin.c_str());
        else
            registrar->second->callHandler();
    }
}

// Frames are rendered off-screen, as a real engine does, so that a frame exists while the window
// is still hidden; the frame message then plays the engine's report that the frame is done.
void reportFrame(BrevantoEngineViewController_ &controller)
{
    BrevantoEngineView_ &view = *controller.view;
    ++view.frames;
    StandInRecord("frame %d window-visible=%d", view.frames, IsWindowVisible(topLevelOf(view)) ? 1 : 0);
    BrevantoEngine_ &engine = *controller.engine;
    if (BrevantoEngineCallback callback = engine.nextFrameCallback) {
        engine.nextFrameCallback = nullptr;
        callback(engine.nextFrameData);
        StandInRecord("frame callback done window-visible=%d", IsWindowVisible(topLevelOf(view)) ? 1 : 0);
    }
    if (!controller.actionsStarted) {
        controller.actionsStarted = true;
        PostMessageW(view.window, kNextAction, 0, 0);
    }
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto *controller = reinterpret_cast<BrevantoEngineViewController_ *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT:
        paintFrame(window);
        return 0;
    case WM_SIZE:
        if (controller)
            PostMessageW(window, kFrameRendered, 0, 0);
        return 0;
    case kFrameRendered:
        if (controller)
            reportFrame(*controller);
        return 0;
    case kNextAction:
        if (controller && !controller->script.actions.empty()) {
            const std::string action = controller->script.actions.front();
            controller->script.actions.pop_front();
            runAction(*controller, action);
            PostMessageW(window, kNextAction, 0, 0);
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

LRESULT CALLBACK noticeProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == kEngineReleased) {
        StandInRecord("released engine's message dispatched");
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void postEngineReleased()
{
    if (!noticeWindow) {
        WNDCLASSW noticeClass{};
        noticeClass.lpfnWndProc = noticeProcedure;
        noticeClass.hInstance = engineModule;
        noticeClass.lpszClassName = kNoticeClass;
        RegisterClassW(&noticeClass);
        noticeWindow = CreateWindowExW(0, kNoticeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, engineModule,
                                       nullptr);
    }
    PostMessageW(noticeWindow, kEngineReleased, 0, 0);
}

std::unique_ptr<BrevantoEngineView_> createView(BrevantoEngineViewController_ *controller, int width, int height)
{
    WNDCLASSW viewClass{};
    viewClass.lpfnWndProc = viewProcedure;
    viewClass.hInstance = engineModule;
    viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    viewClass.lpszClassName = kViewClass;
    RegisterClassW(&viewClass);

    auto view = std::make_unique<BrevantoEngineView_>();
    // The view needs a parent until the host takes it in; this one is never shown.
    view->parking = CreateWindowExW(0, kViewClass, L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                    engineModule, nullptr);
    view->window = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, view->parking,
                                   nullptr, engineModule, nullptr);
    SetWindowLongPtrW(view->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controller));
    return view;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        engineModule = module;
        // The input method support initialises COM by itself on every thread that creates a
        // window, and keeps it while the thread has windows. Without it, the apartment that the
        // engine and the plug-ins find is the program's own.
        ImmDisableIME(static_cast<DWORD>(-1));
    }
    return TRUE;
}

BrevantoEngineViewControllerRef BrevantoEngineViewControllerCreate(int width, int height,
                                                                   const BrevantoEngineProject *project)
{
    auto *controller = new BrevantoEngineViewController_;
    controller->script = readScript();
    liveObjects.insert(controller);
    StandInRecord("project assets=%s icu=%s app=%s entrypoint=%s", utf8(project->assets_path).c_str(),
                  utf8(project->icu_data_path).c_str(), utf8(project->app_module_path).c_str(),
                  project->entrypoint ? project->entrypoint : "<none>");
    StandInRecord("arguments %d", project->entrypoint_argc);
    for (int index = 0; index < project->entrypoint_argc; ++index)
        StandInRecord("argument [%s]", project->entrypoint_argv[index]);
    StandInRecord("controller size=%dx%d", width, height);
    StandInRecord("console %s", consoleOf().c_str());
    StandInRecord("com apartment=%s", StandInComApartment());
    if (!controller->script.noEngine) {
        controller->engine = std::make_unique<BrevantoEngine_>();
        controller->engine->script = &controller->script;
        liveObjects.insert(controller->engine.get());
    }
    if (!controller->script.noView) {
        controller->view = createView(controller, width, height);
        liveObjects.insert(controller->view.get());
    }
    closeHostWindowInOwnLoop(controller->script, "create");
    return controller;
}

void BrevantoEngineViewControllerDestroy(BrevantoEngineViewControllerRef controller)
{
    if (!alive(controller, "destroy"))
        return;
    MSG quit;
    const bool quitPending = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
    StandInRecord("controller released quit-pending=%d com=%s", quitPending ? 1 : 0, StandInComApartment());
    if (controller->view) {
        DestroyWindow(controller->view->window);
        DestroyWindow(controller->view->parking);
    }
    postEngineReleased();
    // Kept, marked released: see the note at the top.
    liveObjects.erase(controller);
    liveObjects.erase(controller->engine.get());
    liveObjects.erase(controller->view.get());
}

BrevantoEngineRef BrevantoEngineViewControllerGetEngine(BrevantoEngineViewControllerRef controller)
{
    return alive(controller, "get engine") ? controller->engine.get() : nullptr;
}

BrevantoEngineViewRef BrevantoEngineViewControllerGetView(BrevantoEngineViewControllerRef controller)
{
    return alive(controller, "get view") ? controller->view.get() : nullptr;
}

bool BrevantoEngineViewControllerHandleTopLevelWindowProc(BrevantoEngineViewControllerRef controller, HWND window,
                                                          UINT message, WPARAM wparam, LPARAM lparam, LRESULT *result)
{
    if (!alive(controller, "offer message"))
        return false;
    switch (message) {
    case WM_WINDOWPOSCHANGING:
        if (controller->recordingPlacement) {
            // The flags the caller chose; the system adds others of its own above these.
            constexpr UINT kCallerFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE;
            StandInRecord("position changing flags=0x%02x",
                          reinterpret_cast<const WINDOWPOS *>(lparam)->flags & kCallerFlags);
        }
        break;
    case WM_SHOWWINDOW:
        StandInRecord("offered show-window visible=%d", wparam ? 1 : 0);
        break;
    case WM_SIZE:
    case WM_FONTCHANGE:
    case WM_DPICHANGED:
    case WM_DWMCOLORIZATIONCOLORCHANGED:
    case WM_DESTROY:
        StandInRecord("offered 0x%04x", message);
        break;
    default:
        break;
    }
    (void)window;
    if (!controller->script.handled.count(message))
        return false;
    StandInRecord("handled 0x%04x", message);
    *result = 0;
    return true;
}

void BrevantoEngineViewControllerForceRedraw(BrevantoEngineViewControllerRef controller)
{
    if (!alive(controller, "force redraw"))
        return;
    closeHostWindowInOwnLoop(controller->script, "redraw");
    if (!IsWindow(controller->view->window))
        return;
    HWND view = controller->view->window;
    HWND top = topLevelOf(*controller->view);
    wchar_t className[64] = {};
    GetClassNameW(top, className, 64);
    wchar_t title[64] = {};
    GetWindowTextW(top, title, 64);
    StandInRecord("redraw window=%s visible=%d class=%s title=%s style=0x%08lx icon=%s client=%s content=%s "
                  "focus-on-content=%d",
                  placeOf(top).c_str(), IsWindowVisible(top) ? 1 : 0, utf8(className).c_str(), utf8(title).c_str(),
                  static_cast<unsigned long>(GetWindowLongW(top, GWL_STYLE)), classIconOf(top), sizeOf(top).c_str(),
                  sizeOf(view).c_str(),
                  GetFocus() == view ? 1 : 0);
    InvalidateRect(view, nullptr, FALSE);
    PostMessageW(view, kFrameRendered, 0, 0);
}

HWND BrevantoEngineViewGetHWND(BrevantoEngineViewRef view)
{
    return alive(view, "view window") ? view->window : nullptr;
}

void BrevantoEngineSetNextFrameCallback(BrevantoEngineRef engine, BrevantoEngineCallback callback, void *user_data)
{
    if (!alive(engine, "set next-frame callback"))
        return;
    StandInRecord("next-frame callback set");
    engine->nextFrameCallback = callback;
    engine->nextFrameData = user_data;
}

void BrevantoEngineReloadSystemFonts(BrevantoEngineRef engine)
{
    if (alive(engine, "reload fonts"))
        StandInRecord("fonts reloaded");
}

BrevantoEnginePluginRegistrarRef BrevantoEngineGetPluginRegistrar(BrevantoEngineRef engine, const char *plugin_name)
{
    if (!alive(engine, "plug-in registrar"))
        return nullptr;
    // The first plug-in's registration runs the engine's own loop, when the script says so.
    if (engine->registrars.empty())
        closeHostWindowInOwnLoop(*engine->script, "registrar");
    if (!alive(engine, "plug-in registrar after the engine's own loop"))
        return nullptr;
    std::unique_ptr<BrevantoEnginePluginRegistrar_> &registrar = engine->registrars[plugin_name];
    if (!registrar)
        registrar = std::make_unique<BrevantoEnginePluginRegistrar_>(BrevantoEnginePluginRegistrar_{plugin_name});
    StandInRecord("registrar %s %p", plugin_name, static_cast<void *>(registrar.get()));
    return registrar.get();
}

void StandInEngineSetCallHandler(BrevantoEnginePluginRegistrarRef registrar, StandInPluginCallHandler handler)
{
    registrar->callHandler = handler;
}

UINT BrevantoEngineGetDpiForMonitor(HMONITOR monitor)
{
    UINT x = 96;
    UINT y = 96;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)))
        x = 96;
    StandInRecord("dpi asked %u", x);
    return x;
}

void BrevantoEngineResyncOutputStreams(void)
{
    StandInRecord("output streams resynced stdout=%s stderr=%s", streamKind(stdout), streamKind(stderr));
}
