/*
 * Runs the built program as a child process under its own Xvfb server, with a temporary home
 * folder, and collects its standard output into one string. The first test finds the program's
 * top-level window over xcb, checks the order of the startup lines and that no error lines appear,
 * then asks the window to close and expects exit code 0. The second copies the program alone into
 * an empty install folder without data/app.so and expects exit code 1, no window and no startup
 * lines. SetUp must succeed before start and display are used, since both rely on the running
 * server and the home folder.
 */
#include "program_environment.h"
#include "service_process.h"
#include "window_state.h"
#include "x11_windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The built program with its app module, under a private X server, against the local cloud, with
// a home folder of its own so that its kept sign-in and store file are the test's.
class BrevantoStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both emulator variables must be set in the test's environment before anything is
        // started.
        for (const char *name : {"FIREBASE_AUTH_EMULATOR_HOST", "FIRESTORE_EMULATOR_HOST"})
            ASSERT_FALSE(qEnvironmentVariableIsEmpty(name)) << name << " not set: scripts/test starts the local cloud";
        QString error;
        ASSERT_TRUE(m_server.start(QStringLiteral("Xvfb"), ServiceProcess::xvfbArguments(), error)) << error.toStdString();
        ASSERT_TRUE(m_home.isValid());
    }

    // The server's address with a leading colon, used both for xcb_connect and for the program's
    // environment.
    QByteArray display() const { return ':' + m_server.address().toLatin1(); }

    void start(QProcess &process, const QString &program)
    {
        process.setProcessEnvironment(programEnvironment(display(), m_home.path()));
        process.setWorkingDirectory(QDir::tempPath());
        // The handler is connected before start, so no output is missed, and with the process as
        // context, so it ends with the process object.
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                         [this, &process] { output += QString::fromUtf8(process.readAllStandardOutput()); });
        process.start(program, {});
    }

    // An exact, whole-line match on the output so far; -1 when the line has not appeared.
    qsizetype lineIndex(const QString &line) const { return output.split(QLatin1Char('\n')).indexOf(line); }

    ServiceProcess m_server;
    QTemporaryDir m_home;
    QString output;
};

void stop(QProcess &process)
{
    // Only a running process is killed; stop is then a no-op for one that has already ended.
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(5000);
}

} // namespace

TEST_F(BrevantoStartupTest, StartsLogsItsStepsInOrderAndEndsWithZeroWhenTheWindowCloses)
{
    QProcess process;
    start(process, QStringLiteral(BREVANTO_PROGRAM));
    xcb_connection_t *connection = xcb_connect(display().constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    xcb_window_t window = XCB_WINDOW_NONE;
    const bool shown = QTest::qWaitFor([&] {
        window = x11_windows::findTopLevel(connection, QByteArrayLiteral("brevanto"));
        // The wait ends only when the window is found, viewable, and the runApp line has been
        // written.
        return window != XCB_WINDOW_NONE && isViewable(connection, window) && output.contains(QStringLiteral("[STARTUP] Calling runApp..."));
    }, 30000);
    EXPECT_TRUE(shown) << output.toStdString();

    // Read once, after the window is shown; school and account may still be -1 at this point.
    const qsizetype school = lineIndex(QStringLiteral("[SchoolProvider] constructor"));
    const qsizetype account = lineIndex(QStringLiteral("[AccountProvider] constructor"));
    const qsizetype binding = lineIndex(QStringLiteral("[STARTUP] UI binding done"));
    const qsizetype runApp = lineIndex(QStringLiteral("[STARTUP] Calling runApp..."));
    EXPECT_GE(binding, 0) << output.toStdString();
    EXPECT_GT(runApp, binding) << output.toStdString();
    // The holders come after the root, when the first screen reads them; nobody is signed in, so
    // the sign-in screen makes the account holder and the school holder is not read yet.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lineIndex(QStringLiteral("[AccountProvider] constructor")) > runApp; }, 10000))
        << output.toStdString();
    // Each holder line seen in the earlier read is either absent or after runApp, never before the
    // root.
    EXPECT_TRUE(school < 0 || school > runApp) << output.toStdString();
    EXPECT_TRUE(account < 0 || account > runApp) << output.toStdString();
    // Matches any tagged error line, such as those from the zone, platform or framework hooks.
    EXPECT_FALSE(output.contains(QStringLiteral("Error] "))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("[Firebase init error]"))) << output.toStdString();

    // A close is requested only when a window was found; the program is then expected to end
    // normally with 0.
    if (window != XCB_WINDOW_NONE)
        x11_windows::requestClose(connection, window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    xcb_disconnect(connection);
    // Kills the program only if it is still running after the checks above.
    stop(process);
}

TEST_F(BrevantoStartupTest, WithoutItsAppModuleTheProgramEndsWithOneAndShowsNoWindow)
{
    QTemporaryDir install;
    ASSERT_TRUE(install.isValid());
    // The install has data/assets but no data/app.so.
    ASSERT_TRUE(QDir(install.path()).mkpath(QStringLiteral("data/assets")));
    const QString program = install.filePath(QStringLiteral("brevanto"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BREVANTO_PROGRAM), program));
    ASSERT_FALSE(QFileInfo::exists(install.filePath(QStringLiteral("data/app.so"))));

    QProcess process;
    start(process, program);
    xcb_connection_t *connection = xcb_connect(display().constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    bool windowSeen = false;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const xcb_window_t window = x11_windows::findTopLevel(connection, QByteArrayLiteral("brevanto"));
        // windowSeen is latched, so a window that shows even once while the program runs makes the
        // test fail.
        windowSeen = windowSeen || (window != XCB_WINDOW_NONE && isViewable(connection, window));
        return process.state() == QProcess::NotRunning;
    }, 15000));
    EXPECT_EQ(process.exitCode(), 1) << output.toStdString();
    EXPECT_FALSE(windowSeen);
    // The program must end before any startup step is logged.
    EXPECT_FALSE(output.contains(QStringLiteral("[STARTUP]"))) << output.toStdString();
    xcb_disconnect(connection);
    stop(process);
}
