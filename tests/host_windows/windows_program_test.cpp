// The Windows host program, brevanto.exe as it is built, run under Wine with the stand-in engine,
// plug-ins and dwmapi.dll, which record what the program asks of them, started directly or by a
// launcher that gives it a console, a debugger or both.
#include "wine_session.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The host program as built; run() starts it unless a case names another program.
const QString kProgram = QStringLiteral(BREVANTO_WINDOWS_BIN_DIR "/brevanto.exe");
// A second program that checks host parts from inside its own process; only
// HostPiecesPassTheirChecksInsideTheProcess runs it.
const QString kHostChecks = QStringLiteral(BREVANTO_WINDOWS_BIN_DIR "/host_checks.exe");

// One session for the whole test program, whatever suite a case is in.
class WineEnvironment : public ::testing::Environment
{
public:
    // Runs once before the first test of any suite. When the session cannot start, it is dropped
    // and the reason kept in setupError, so every test then fails in its own SetUp with that
    // reason instead of the whole program stopping.
    void SetUp() override
    {
        // The session is given the directory of the test binaries.
        session = std::make_unique<WineSession>(QStringLiteral(BREVANTO_WINDOWS_TEST_BIN_DIR));
        if (!session->start(setupError))
            session.reset();
    }

    // Ends the session once, after the last test.
    void TearDown() override { session.reset(); }

    // Static, so the fixture reaches the one session without holding the environment object.
    static inline std::unique_ptr<WineSession> session;
    static inline QString setupError;
};

// Registered during static initialisation, before the tests run; Google Test takes ownership of
// the environment, and the pointer is kept only to make that call.
[[maybe_unused]] ::testing::Environment *const wineEnvironment =
    ::testing::AddGlobalTestEnvironment(new WineEnvironment);

class WindowsProgramTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no case calls through a null
    // session.
    void SetUp() override { ASSERT_TRUE(WineEnvironment::session) << WineEnvironment::setupError.toStdString(); }

    // By default the host program with no start options. An exit code of -1 is reported as a
    // failure that does not stop the test, and the run is still returned, so the caller's own
    // checks and their dumps still show what was recorded.
    static ProgramRun run(const ProgramStart &start = {}, const QString &program = kProgram)
    {
        ProgramRun result = WineEnvironment::session->run(program, start);
        if (result.exitCode == -1)
            ADD_FAILURE() << "the program did not end: " << result.errors.toStdString();
        return result;
    }
};

// Parameterised cases print as their name.
template <typename Case>
    requires requires(const Case &row) { row.name; }
// Google Test finds this by argument-dependent lookup in the same namespace as the case structs;
// the constraint limits it to types with a name member, so a bool parameter keeps its usual
// printing.
void PrintTo(const Case &row, std::ostream *out)
{
    *out << row.name;
}

// Every record on its own line, then a separator and the error text, appended to failing checks so
// that a failure shows the whole run.
std::string dump(const ProgramRun &run)
{
    return run.records.join('\n').toStdString() + "\n--- errors:\n" + run.errors.toStdString();
}

// One screen DPI and what the window must then look like.
struct PlacementCase
{
    const char *name;
    // The DPI the session gives the program.
    int dpi;
    // The window rectangle expected in the redraw record, as x,y,width,height: 10,10,1280,720 at
    // 96 DPI, scaled by dpi/96 and truncated.
    QByteArray window;
    // The single "dpi asked" record expected.
    QByteArray asked;
};

class WindowPlacementTest : public WindowsProgramTest, public ::testing::WithParamInterface<PlacementCase>
{
};

// The window is created hidden: its one redraw record shows visible=0.
TEST_P(WindowPlacementTest, CreatesTheWindowHiddenAtTheScaledPlace)
{
    const ProgramRun result = run({.dpi = GetParam().dpi});

    ASSERT_EQ(result.exitCode, 0) << dump(result);
    // Exactly one DPI query, with the case's value.
    EXPECT_EQ(result.startingWith("dpi asked"), QByteArrayList{GetParam().asked}) << dump(result);
    const QByteArrayList redraws = result.startingWith("redraw ");
    // Fatal, so redraws[0] below is read only when there is one record.
    ASSERT_EQ(redraws.size(), 1) << dump(result);
    // The space after visible=0 keeps the match from running into a longer value.
    EXPECT_TRUE(redraws[0].startsWith("redraw window=" + GetParam().window + " visible=0 ")) << dump(result);
}

// At 144 DPI the factor is 1.5: 10 becomes 15, 1280 becomes 1920 and 720 becomes 1080, all exact.
INSTANTIATE_TEST_SUITE_P(
    Dpi, WindowPlacementTest,
    ::testing::Values(PlacementCase{"Dpi96", 96, "10,10,1280,720", "dpi asked 96"},
                      // 12.5 truncates to 12.
                      PlacementCase{"Dpi120", 120, "12,12,1600,900", "dpi asked 120"},
                      // Truncated, not rounded: 13.02, 1666.67 and 937.5.
                      PlacementCase{"Dpi125", 125, "13,13,1666,937", "dpi asked 125"},
                      PlacementCase{"Dpi144", 144, "15,15,1920,1080", "dpi asked 144"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowsProgramTest, OpensItsOwnWindowClassWithTitleIconAndContent)
{
    const ProgramRun result = run();

    ASSERT_EQ(result.exitCode, 0) << dump(result);
    const QByteArrayList redraws = result.startingWith("redraw ");
    ASSERT_EQ(redraws.size(), 1) << dump(result);
    const QByteArray &redraw = redraws[0];
    // The leading and trailing spaces make each field match whole, not as part of a longer value.
    EXPECT_TRUE(redraw.contains(" class=ENGINE_HOST_WIN32_WINDOW title=brevanto ")) << redraw.toStdString();
    // The class icon is the program's icon 101, not the system's default application icon.
    EXPECT_TRUE(redraw.contains(" icon=program-101 ")) << redraw.toStdString();
    // WS_OVERLAPPEDWINDOW, without WS_VISIBLE.
    const qsizetype style = redraw.indexOf(" style=0x") + 9;
    // Nine characters of " style=0x" are skipped, and the next eight are read as a hexadecimal
    // number.
    const uint styleBits = redraw.mid(style, 8).toUInt(nullptr, 16);
    EXPECT_EQ(styleBits & 0x00CF0000u, 0x00CF0000u) << redraw.toStdString();
    EXPECT_EQ(styleBits & 0x10000000u, 0u) << redraw.toStdString();
    // The view fills the client area, has the focus, and the controller was made at that size.
    const qsizetype client = redraw.indexOf(" client=") + 8;
    // The client size is the text from after " client=" to the next space, so its format is
    // whatever the record uses.
    const QByteArray clientSize = redraw.mid(client, redraw.indexOf(' ', client) - client);
    // The content must carry exactly the client text, directly followed by the focus flag.
    EXPECT_TRUE(redraw.contains(" content=" + clientSize + " focus-on-content=1")) << redraw.toStdString();
    // The controller is created once, with the same size text.
    EXPECT_EQ(result.startingWith("controller size="), QByteArrayList{"controller size=" + clientSize});
}

TEST_F(WindowsProgramTest, ShowsTheWindowOnceAfterTheEnginesFirstFrame)
{
    const ProgramRun result = run();

    ASSERT_EQ(result.exitCode, 0) << dump(result);
    // Shown exactly once, not again at a later frame.
    EXPECT_EQ(result.startingWith("offered show-window visible=1").size(), 1) << dump(result);
    const qsizetype callbackSet = result.indexOf("next-frame callback set");
    const qsizetype firstFrame = result.indexOf("frame 1 window-visible=0");
    const qsizetype shown = result.indexOf("offered show-window visible=1");
    ASSERT_NE(callbackSet, -1) << dump(result);
    ASSERT_NE(firstFrame, -1) << dump(result);
    // The callback is set before the first frame arrives, so that frame cannot be missed.
    EXPECT_LT(callbackSet, firstFrame) << dump(result);
    // The window is shown only after that frame, which itself ran while the window was hidden.
    EXPECT_LT(firstFrame, shown) << dump(result);
    // By the end of the frame callback the window is visible, and that callback finishes once.
    EXPECT_EQ(result.startingWith("frame callback done"), QByteArrayList{"frame callback done window-visible=1"});
}

TEST_F(WindowsProgramTest, RegistersTheSixPluginsInOrderEachWithTheRegistrarOfItsName)
{
    const ProgramRun result = run();

    ASSERT_EQ(result.exitCode, 0) << dump(result);
    // The expected registration order.
    const QByteArrayList names{"CloudFirestorePlugin", "FirebaseAuthPlugin", "FirebaseCorePlugin",
                               "PrintingPlugin",       "SharePlugin",        "UrlLauncherPlugin"};
    QByteArrayList registrations;
    // Registrar records come from the engine as it hands out a registrar, and "plugin " records
    // from each plug-in's entry point. "plugin … called" records would also match, but this run's
    // script calls no plug-in.
    for (const QByteArray &record : result.records) {
        if (record.startsWith("registrar ") || record.startsWith("plugin "))
            registrations.append(record);
    }
    // Each plug-in adds a pair: the engine's registrar record followed by the plug-in's own.
    ASSERT_EQ(registrations.size(), 2 * names.size()) << dump(result);
    for (qsizetype index = 0; index < names.size(); ++index) {
        // The registrar record has three words: "registrar", the name asked for and the
        // registrar's pointer.
        const QList<QByteArray> asked = registrations[2 * index].split(' ');
        ASSERT_EQ(asked.size(), 3) << dump(result);
        EXPECT_EQ(asked[1], names[index]) << dump(result);
        // The plug-in must report the same pointer the engine gave for its name, which shows each
        // entry point got the registrar of its own name, in order.
        EXPECT_EQ(registrations[2 * index + 1], "plugin " + names[index] + " registrar=" + asked[2]) << dump(result);
    }
    // All before the message loop: before the window's first frame.
    EXPECT_LT(result.indexOf(registrations.constLast()), result.indexOf("frame 1 window-visible=0")) << dump(result);
}

TEST_F(WindowsProgramTest, DescribesTheDataDirectoryToTheEngine)
{
    const ProgramRun result = run();

    ASSERT_EQ(result.exitCode, 0) << dump(result);
    // Paths relative to the program's directory, and no entry point named.
    EXPECT_EQ(result.startingWith("project "),
              QByteArrayList{"project assets=data\\engine_assets icu=data\\icudtl.dat app=data\\app.so "
                             "entrypoint=<none>"});
}

// Command-line arguments given after the program name, and the UTF-8 bytes the engine must receive
// for them.
struct ArgumentsCase
{
    const char *name;
    QStringList arguments;
    QByteArrayList received;
};

class EngineArgumentsTest : public WindowsProgramTest, public ::testing::WithParamInterface<ArgumentsCase>
{
};

TEST_P(EngineArgumentsTest, ReachTheEngineAsUtf8WithoutTheProgramName)
{
    const ProgramRun result = run({.arguments = GetParam().arguments});

    ASSERT_EQ(result.exitCode, 0) << dump(result);
    // A count record, then one bracketed record per argument; the brackets make an empty argument
    // show as "argument []".
    QByteArrayList expected{"arguments " + QByteArray::number(GetParam().received.size())};
    for (const QByteArray &argument : GetParam().received)
        expected.append("argument [" + argument + "]");
    // Count records first, then argument records, so the comparison checks the count, every
    // argument and their order together.
    QByteArrayList received = result.startingWith("arguments ");
    received += result.startingWith("argument [");
    EXPECT_EQ(received, expected) << dump(result);
}

// The non-ASCII literal is split after \x9f because a hexadecimal escape would otherwise read the
// following e as one of its digits.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, EngineArgumentsTest,
    ::testing::Values(ArgumentsCase{"None", {}, {}},
                      ArgumentsCase{"TwoInOrder", {QStringLiteral("a"), QStringLiteral("b")}, {"a", "b"}},
                      ArgumentsCase{"NonAsciiAndEmpty",
                                    {QStringLiteral("Grüße 日本"), QString(), QStringLiteral("z")},
                                    {"Gr\xc3\xbc\xc3\x9f" "e \xe6\x97\xa5\xe6\x9c\xac", "", "z"}}),
    [](const auto &info) { return std::string(info.param.name); });

// The user's light-theme setting, written in the syntax of a .reg file value, and the title-bar
// records it must lead to.
struct ThemeCase
{
    const char *name;
    QByteArray lightTheme;
    // The "dwm " records expected, in order; empty means the program sets no attribute.
    QByteArrayList attributes;
};

class TitleBarThemeTest : public WindowsProgramTest, public ::testing::WithParamInterface<ThemeCase>
{
};

TEST_P(TitleBarThemeTest, FollowsTheUsersAppTheme)
{
    const ProgramRun result = run({.lightTheme = GetParam().lightTheme});

    ASSERT_EQ(result.exitCode, 0) << dump(result);
    EXPECT_EQ(result.startingWith("dwm "), GetParam().attributes) << dump(result);
}

// Only a DWORD of zero gives value=1; any other DWORD gives value=0, and an absent value or one of
// another type leaves the title bar alone.
INSTANTIATE_TEST_SUITE_P(
    AppsUseLightTheme, TitleBarThemeTest,
    ::testing::Values(ThemeCase{"DarkWhenZero", "dword:00000000", {"dwm attribute=20 value=1"}},
                      ThemeCase{"LightWhenOne", "dword:00000001", {"dwm attribute=20 value=0"}},
                      ThemeCase{"LightWhenAnotherNumber", "dword:00000002", {"dwm attribute=20 value=0"}},
                      ThemeCase{"UntouchedWhenAbsent", "-", {}},
                      // Four bytes like a number ("0" in UTF-16 with its zero), but not one.
                      ThemeCase{"UntouchedWhenAString", "\"0\"", {}},
                      ThemeCase{"UntouchedWhenA64BitNumber", "hex(b):00,00,00,00,00,00,00,00", {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowsProgramTest, TitleBarFollowsAThemeChangeAtTheColorizationMessage)
{
    const ProgramRun result =
        run({.lightTheme = "dword:00000001", .engineScript = QStringLiteral("then:theme-dark then:close")});

    ASSERT_EQ(result.exitCode, 0) << dump(result);
    // Two records: one at startup and one after the change.
    EXPECT_EQ(result.startingWith("dwm "), (QByteArrayList{"dwm attribute=20 value=0", "dwm attribute=20 value=1"}))
        << dump(result);
    // The dark setting is applied only once the message 0x0320 has been offered to the window.
    EXPECT_LT(result.indexOf("offered 0x0320"), result.indexOf("dwm attribute=20 value=1")) << dump(result);
}

// With the parameter true, the engine handles the message itself, which then must not reach the
// window's own handling.
class EngineHandlesMessageTest : public WindowsProgramTest, public ::testing::WithParamInterface<bool>
{
protected:
    // With the parameter true, runAction("0x0005", "resize") builds "handle:0x0005 then:resize
    // then:close"; with false, only "then:resize then:close".
    static ProgramRun runAction(const char *message, const char *action)
    {
        const QString handled = GetParam() ? QStringLiteral("handle:%1 ").arg(QLatin1String(message)) : QString();
        return run({.engineScript = handled + QStringLiteral("then:%1 then:close").arg(QLatin1String(action))});
    }
};

TEST_P(EngineHandlesMessageTest, ContentFollowsTheClientAreaOnlyThroughTheBaseHandling)
{
    const ProgramRun result = runAction("0x0005", "resize");

    ASSERT_EQ(result.exitCode, 0) << dump(result);
    const QByteArrayList resized = result.startingWith("resized ");
    ASSERT_EQ(resized.size(), 1) << dump(result);
    // "resized client=… content=…" splits into three words.
    const QList<QByteArray> sizes = resized[0].split(' ');
    ASSERT_EQ(sizes.size(), 3) << dump(result);
    // sizeof counts the terminating zero, hence the minus one: the seven characters of "client="
    // are skipped.
    const QByteArray client = sizes[1].mid(sizeof("client=") - 1);
    const QByteArray content = sizes[2].mid(sizeof("content=") - 1);
    // The content matches the client area only when the window's own handling ran.
    EXPECT_EQ(client == content, !GetParam()) << dump(result);
}

TEST_P(EngineHandlesMessageTest, FontChangeReloadsTheSystemFontsOnlyWhenTheEngineLeftIt)
{
    const ProgramRun result = runAction("0x001d", "font-change");

    ASSERT_EQ(result.exitCode, 0) << dump(result);
    const qsizetype offered = result.indexOf("offered 0x001d");
    ASSERT_NE(offered, -1) << dump(result);
    // Searched from the offered message onwards, so the reload must follow it.
    EXPECT_EQ(result.indexOf("fonts reloaded", offered) != -1, !GetParam()) << dump(result);
    // And no reload at any other point of the run.
    EXPECT_EQ(result.startingWith("fonts reloaded").size(), GetParam() ? 0 : 1) << dump(result);
}

// false and true, named for who handles the message.
INSTANTIATE_TEST_SUITE_P(Messages, EngineHandlesMessageTest, ::testing::Bool(), [](const auto &info) {
    return std::string(info.param ? "HandledByTheEngine" : "LeftToTheWindow");
});

TEST_F(WindowsProgramTest, DpiChangeMovesToTheSuggestedRectangleAndActivationFocusesTheContent)
{
    const ProgramRun result = run({.engineScript = QStringLiteral("then:dpi-changed then:activate then:close")});

    ASSERT_EQ(result.exitCode, 0) << dump(result);
    // Moved and sized without activating the window or changing its place in the z-order: the
    // window that was active and above it stays so.
    EXPECT_EQ(result.startingWith("dpi changed "),
              QByteArrayList{"dpi changed window=100,50,1920,1080 other-active=1 other-above=1"})
        << dump(result);
    // SWP_NOZORDER | SWP_NOACTIVATE, and nothing else of the caller's flags.
    EXPECT_EQ(result.startingWith("position changing "), QByteArrayList{"position changing flags=0x14"})
        << dump(result);
    // Activation puts the focus on the content, and happens once.
    EXPECT_EQ(result.startingWith("activated "), QByteArrayList{"activated focus-on-content=1"}) << dump(result);
}

TEST_F(WindowsProgramTest, ClosingReleasesTheEngineBeforeTheQuitMessageAndExitsWithZero)
{
    const ProgramRun result = run();

    // Not fatal, so the release checks below still run when the exit code is wrong.
    EXPECT_EQ(result.exitCode, 0) << dump(result);
    // Released while the window is destroyed: no quit message posted yet, COM still initialised.
    const QByteArray release = "controller released quit-pending=0 com=single-threaded";
    EXPECT_EQ(result.startingWith("controller released"), QByteArrayList{release}) << dump(result);
    // The destroy message 0x0002 is offered before the release.
    EXPECT_LT(result.indexOf("offered 0x0002"), result.indexOf(release)) << dump(result);
    // The program's loop still runs after the release: what the engine posted as it shut down is
    // dispatched before the quit message ends the loop. A release after the loop leaves it behind.
    EXPECT_GT(result.indexOf("released engine's message dispatched"), result.indexOf(release)) << dump(result);
}

struct QuitCase
{
    const char *name;
    // Sent as "then:quit:<n>" and expected back as the exit code.
    int quitValue;
    // Wine hands a Unix parent only the low byte of the code; a Windows parent sees all of it.
    QString launchedBy;
};

class QuitValueTest : public WindowsProgramTest, public ::testing::WithParamInterface<QuitCase>
{
};

TEST_P(QuitValueTest, IsTheExitCode)
{
    const ProgramRun result = run({.engineScript = QStringLiteral("then:quit:%1").arg(GetParam().quitValue),
                                   .launchedBy = GetParam().launchedBy});

    // For 256 the low byte alone would read as 0, which is why that case is launched by "plain".
    EXPECT_EQ(result.exitCode, GetParam().quitValue) << dump(result);
    // The window still open when the loop ended goes with its object, engine first.
    const QByteArrayList released = result.startingWith("controller released");
    ASSERT_EQ(released.size(), 1) << dump(result);
    // The quit message has already been taken from the queue by the time the controller goes.
    EXPECT_TRUE(released[0].startsWith("controller released quit-pending=0")) << dump(result);
}

// Seven is started directly, since its value fits in the low byte.
INSTANTIATE_TEST_SUITE_P(QuitMessage, QuitValueTest,
                         ::testing::Values(QuitCase{"Seven", 7, {}},
                                           QuitCase{"AboveTheLowByte", 256, QStringLiteral("plain")}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowsProgramTest, InitialisesComSingleThreadedBeforeTheEngineStarts)
{
    const ProgramRun result = run();

    ASSERT_EQ(result.exitCode, 0) << dump(result);
    // Exactly one apartment record, and it is single-threaded.
    EXPECT_EQ(result.startingWith("com "), QByteArrayList{"com apartment=single-threaded"}) << dump(result);
}

// The print and share plug-ins open the system's dialogs when the app calls them, long after the
// engine started: the apartment must last through the message loop.
TEST_F(WindowsProgramTest, PluginsCalledWhileTheWindowIsOpenFindComSingleThreaded)
{
    const ProgramRun result =
        run({.engineScript = QStringLiteral("then:call:PrintingPlugin then:call:SharePlugin then:close")});

    ASSERT_EQ(result.exitCode, 0) << dump(result);
    const qsizetype shown = result.indexOf("offered show-window visible=1");
    ASSERT_NE(shown, -1) << dump(result);
    // Each literal becomes a QByteArray, so the concatenations below build byte arrays.
    for (const QByteArray plugin : {"PrintingPlugin", "SharePlugin"}) {
        const QByteArray called = "plugin " + plugin + " called com apartment=single-threaded";
        EXPECT_EQ(result.startingWith("plugin " + plugin + " called"), QByteArrayList{called}) << dump(result);
        // Called after the window was shown, during the message loop.
        EXPECT_GT(result.indexOf(called), shown) << dump(result);
    }
}

struct ConsoleCase
{
    const char *name;
    // The launcher kind; empty means the program is started directly.
    QString launchedBy;
    // The console record expected when the program does not open its own; left empty where it is
    // not compared.
    QByteArray console;
    // Only a console of the program's own is a new one, whose output streams are then resynced.
    bool opensItsOwn;
};

class ConsoleTest : public WindowsProgramTest, public ::testing::WithParamInterface<ConsoleCase>
{
};

TEST_P(ConsoleTest, AttachesToTheStartersConsoleAndOpensOneOnlyUnderADebuggerWithout)
{
    const ProgramRun result = run({.launchedBy = GetParam().launchedBy});

    ASSERT_EQ(result.exitCode, 0) << dump(result);
    const QByteArrayList console = result.startingWith("console ");
    // Exactly one console record in every case.
    ASSERT_EQ(console.size(), 1) << dump(result);
    if (GetParam().opensItsOwn) {
        // A console of its own is neither absent nor the launcher's.
        EXPECT_NE(console[0], "console none") << dump(result);
        EXPECT_NE(console[0], "console title=brevanto test launcher") << dump(result);
        // Standard output and error now go to the console, and the engine follows them.
        EXPECT_EQ(result.startingWith("output streams resynced"),
                  QByteArrayList{"output streams resynced stdout=character-device stderr=character-device"})
            << dump(result);
    } else {
        EXPECT_EQ(console[0], GetParam().console) << dump(result);
        // Without a new console, the output streams are never resynced.
        EXPECT_TRUE(result.startingWith("output streams resynced").isEmpty()) << dump(result);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Start, ConsoleTest,
    ::testing::Values(ConsoleCase{"WithoutConsoleOrDebugger", QString(), "console none", false},
                      ConsoleCase{"FromAConsole", QStringLiteral("console"), "console title=brevanto test launcher", false},
                      ConsoleCase{"FromAConsoleUnderADebugger", QStringLiteral("console-debugger"),
                                  "console title=brevanto test launcher", false},
                      ConsoleCase{"UnderADebuggerWithoutConsole", QStringLiteral("debugger"), {}, true}),
    [](const auto &info) { return std::string(info.param.name); });

struct FailureCase
{
    const char *name;
    // The script that makes one creation step fail.
    QString engineScript;
};

class EngineFailureTest : public WindowsProgramTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(EngineFailureTest, ExitsWithOneWithoutShowingTheWindow)
{
    const ProgramRun result = run({.engineScript = GetParam().engineScript});

    EXPECT_EQ(result.exitCode, 1) << dump(result);
    // The controller is still asked for once before the failure.
    EXPECT_EQ(result.startingWith("controller size=").size(), 1) << dump(result);
    EXPECT_TRUE(result.startingWith("offered show-window visible=1").isEmpty()) << dump(result);
    // No plug-in is registered and no frame is drawn after a failed creation.
    EXPECT_TRUE(result.startingWith("registrar ").isEmpty()) << dump(result);
    EXPECT_TRUE(result.startingWith("frame ").isEmpty()) << dump(result);
    // The incomplete controller is released once, when the window object goes.
    EXPECT_EQ(result.startingWith("controller released").size(), 1) << dump(result);
}

INSTANTIATE_TEST_SUITE_P(Creation, EngineFailureTest,
                         ::testing::Values(FailureCase{"NoEngine", QStringLiteral("no-engine")},
                                           FailureCase{"NoView", QStringLiteral("no-view")}),
                         [](const auto &info) { return std::string(info.param.name); });

// The engine runs a message loop of its own during a step of the window's opening, in which the
// window is closed: the opening fails and the program ends, without a call through the released
// engine.
class ClosedWhileOpeningTest : public WindowsProgramTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(ClosedWhileOpeningTest, ExitsWithOneAndNeverUsesTheReleasedEngine)
{
    // The close is queued after the step, so it happens inside the engine's own loop.
    const ProgramRun result = run({.engineScript = GetParam().engineScript + QStringLiteral(" then:close")});

    EXPECT_EQ(result.exitCode, 1) << dump(result);
    // That loop runs once and reports the window already closed when it returns.
    EXPECT_EQ(result.startingWith("own loop in ").size(), 1) << dump(result);
    // value(0) gives an empty array when there is no record, so an absent record fails here
    // instead of indexing past the end.
    EXPECT_TRUE(result.startingWith("own loop in ").value(0).endsWith(" window closed=1")) << dump(result);
    // Nothing is called through the engine once released.
    EXPECT_TRUE(result.startingWith("used after release").isEmpty()) << dump(result);
    EXPECT_EQ(result.startingWith("controller released").size(), 1) << dump(result);
    EXPECT_TRUE(result.startingWith("offered show-window visible=1").isEmpty()) << dump(result);
}

// The three steps during which the engine runs its own loop: its creation, a plug-in's
// registration and the first frame.
INSTANTIATE_TEST_SUITE_P(
    EnginesOwnLoop, ClosedWhileOpeningTest,
    ::testing::Values(FailureCase{"WhileTheEngineStarts", QStringLiteral("close-while:create")},
                      FailureCase{"WhileAPluginRegisters", QStringLiteral("close-while:registrar")},
                      FailureCase{"WhileTheFirstFrameIsAsked", QStringLiteral("close-while:redraw")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowsProgramTest, HostPiecesPassTheirChecksInsideTheProcess)
{
    // The checks program, with no start options.
    const ProgramRun result = run({}, kHostChecks);

    EXPECT_EQ(result.exitCode, 0) << dump(result);
    // Exactly 21 passed checks are expected, so this count must change with the number of checks
    // in that program.
    EXPECT_EQ(result.startingWith("ok ").size(), 21) << dump(result);
    // No check may report a failure, even if the count is right.
    EXPECT_TRUE(result.startingWith("FAIL ").isEmpty()) << dump(result);
}

} // namespace
