// Time from starting the program to its first frame, and its resident memory at that moment.
// The host shows its window at the engine's first frame, so the frame is taken as the moment the
// top-level window "brevanto" becomes viewable on the X server. Needs DISPLAY and the two
// emulator variables (bench/startup_bench.sh provides them).

#include <benchmark/benchmark.h>

#include <window_state.h>
#include <x11_windows.h>

#include <QByteArray>

#include <chrono>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The benchmark's own environment, copied into the program's environment with four variables
// replaced.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// The program's top-level window once it is on screen; XCB_WINDOW_NONE before.
xcb_window_t shownWindow(xcb_connection_t *connection)
{
    const xcb_window_t window = x11_windows::findTopLevel(connection, QByteArrayLiteral("brevanto"));
    // A window that exists but is not yet viewable counts as not shown, so the caller keeps
    // polling until it maps.
    if (window == XCB_WINDOW_NONE || !isViewable(connection, window))
        return XCB_WINDOW_NONE;
    return window;
}

// Reads the VmRSS line of /proc/<pid>/status, which is given in kB, so "VmRSS: 204800 kB" gives
// 200; returns 0 if the file or the line is missing, for instance once the process has ended.
double residentMegabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // Offset 6 skips "VmRSS:"; strtod skips the blanks and stops at " kB".
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

// The program's own output is not wanted here; the store and the kept sign-in go to a folder of
// the benchmark's own.
pid_t startProgram(const std::string &home)
{
    // Drops the four variables set below, so the child sees each one once, pointing at the
    // benchmark's folder.
    std::vector<std::string> variables;
    for (char **entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        if (variable.rfind("HOME=", 0) != 0 && variable.rfind("XDG_DATA_HOME=", 0) != 0 &&
            variable.rfind("XDG_CONFIG_HOME=", 0) != 0 && variable.rfind("QT_QPA_PLATFORM=", 0) != 0)
            variables.push_back(variable);
    }
    variables.push_back("HOME=" + home);
    variables.push_back("XDG_DATA_HOME=" + home + "/data");
    variables.push_back("XDG_CONFIG_HOME=" + home + "/config");
    variables.push_back("QT_QPA_PLATFORM=xcb");
    // These pointers point into variables, which must stay alive and unchanged until posix_spawn
    // has returned.
    std::vector<char *> environment;
    for (std::string &variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Stdout and stderr both go to /dev/null.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = BREVANTO_PROGRAM;
    char *arguments[] = {program.data(), nullptr};
    pid_t pid = -1;
    // posix_spawn returns a nonzero error number on failure; -1 tells the caller the start failed.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments, environment.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void BM_StartupToFirstFrame(benchmark::State &state)
{
    for (const char *name : {"DISPLAY", "FIREBASE_AUTH_EMULATOR_HOST", "FIRESTORE_EMULATOR_HOST"}) {
        if (!std::getenv(name)) {
            state.SkipWithError("DISPLAY and the emulator variables are needed: run bench/startup_bench.sh");
            return;
        }
    }
    // mkdtemp fills in the XXXXXX in place; the same folder serves as home for every iteration.
    char folder[] = "/tmp/brevanto-startup-bench.XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("cannot make a home folder");
        return;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        state.SkipWithError("cannot reach the X server");
        return;
    }
    double residentTotal = 0;
    double residentPeak = 0;
    for (auto _ : state) {
        // Taken before the spawn, so the cost of starting the process is part of the time.
        const Clock::time_point started = Clock::now();
        const pid_t pid = startProgram(folder);
        if (pid < 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        xcb_window_t window = XCB_WINDOW_NONE;
        // Polls every 2 ms and gives up after 30 s, or once the child has exited, which waitpid
        // with WNOHANG also reaps.
        while ((window = shownWindow(connection)) == XCB_WINDOW_NONE) {
            if (Clock::now() - started > std::chrono::seconds(30) || waitpid(pid, nullptr, WNOHANG) == pid)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const Clock::time_point shown = Clock::now();
        // Taken right at the first frame, before the window is closed.
        const double resident = residentMegabytes(pid);
        // The iteration's time is this span alone, because the benchmark uses manual time.
        state.SetIterationTime(std::chrono::duration<double>(shown - started).count());
        residentTotal += resident;
        residentPeak = std::max(residentPeak, resident);
        // Kills and reaps a child whose window never showed, so it does not outlive the run.
        if (window == XCB_WINDOW_NONE) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            state.SkipWithError("the window was never shown");
            break;
        }
        // Asks the window to close, then waits for the exit; any exit other than a normal 0 stops
        // the runs.
        x11_windows::requestClose(connection, window);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not end with 0");
            break;
        }
    }
    xcb_disconnect(connection);
    // kAvgIterations divides the summed megabytes by the iteration count, giving the mean.
    state.counters["resident_MB"] = benchmark::Counter(residentTotal, benchmark::Counter::kAvgIterations);
    state.counters["resident_peak_MB"] = residentPeak;
    std::system((std::string("rm -rf ") + folder).c_str());
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
