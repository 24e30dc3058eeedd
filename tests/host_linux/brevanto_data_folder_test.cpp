// The built program and its user's data folder: one copy at a time writes there, and a write past
// the user's file-size limit is an error the app can tell, not the end of the program.

#include "program_environment.h"
#include "service_process.h"
#include "x11_windows.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <sys/resource.h>

namespace {

// One run of the program, its output collected as it comes.
struct ProgramRun
{
    // The destructor kills a process that is still running and waits up to ten seconds, so no
    // child outlives the test, even after a failed ASSERT.
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString output;

    ~ProgramRun()
    {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(10000);
        }
    }
    // Searches all output collected so far, so callers can poll it while the program is still
    // running.
    bool says(const QString &text) const { return output.contains(text); }
    bool ended() const { return process->state() == QProcess::NotRunning; }
};

// The program as it is installed, with a stand-in app module, on a private X server without a
// window manager, with a home folder of its own.
class BrevantoDataFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(m_server.start(QStringLiteral("Xvfb"), ServiceProcess::xvfbArguments(), error)) << error.toStdString();
        ASSERT_TRUE(m_install.isValid() && m_home.isValid());
        ASSERT_TRUE(QDir(m_install.path()).mkpath(QStringLiteral("data/assets")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BREVANTO_PROGRAM), m_install.filePath(QStringLiteral("brevanto"))));
        // The test's own connection to the private server, used to find, stack and close windows.
        // It stays null until this point, and TearDown only disconnects it when it was set.
        m_connection = xcb_connect(display().constData(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(m_connection), 0);
    }
    void TearDown() override
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    void installModule(const QString &module)
    {
        // The module goes to data/app.so beside the copied program. QFile::copy does not overwrite
        // an existing file, so each test installs at most one module.
        ASSERT_TRUE(QFile::copy(module, m_install.filePath(QStringLiteral("data/app.so"))));
    }

    // Prefixes the server's address with a colon to form the display name used for DISPLAY and
    // xcb_connect.
    QByteArray display() const { return ':' + m_server.address().toLatin1(); }
    // The data folder under the test's private home. The lock file that marks a running copy lives
    // here, as ACopyThatDoesNotAnswerIsToldAsAlreadyOpen shows.
    QString dataFolder() const { return m_home.filePath(QStringLiteral("data/brevanto")); }

    void start(ProgramRun &run, const QStringList &arguments = {}, rlim_t fileSizeLimit = RLIM_INFINITY)
    {
        run.process->setProcessEnvironment(programEnvironment(display(), m_home.path()));
        // Starting from the temp folder means the working directory cannot lead the program to its
        // data.
        run.process->setWorkingDirectory(QDir::tempPath());
        if (fileSizeLimit != RLIM_INFINITY) {
            // This modifier runs in the child after fork and before exec. It lowers only the soft
            // limit and keeps the hard limit read by getrlimit. With the default RLIM_INFINITY no
            // modifier is installed. By POSIX, a write past RLIMIT_FSIZE raises SIGXFSZ, which
            // ends the process unless that signal is handled.
            run.process->setChildProcessModifier([fileSizeLimit] {
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = fileSizeLimit;
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
        // Output is collected as it arrives, so says() can be polled while the program runs. The
        // lambda captures run by reference; that is sound because run owns the process, and the
        // connection's context object is that same process.
        QObject::connect(run.process.get(), &QProcess::readyReadStandardOutput, run.process.get(),
                         [&run] { run.output += QString::fromUtf8(run.process->readAllStandardOutput()); });
        run.process->start(m_install.filePath(QStringLiteral("brevanto")), arguments);
    }

    // The main window is looked up by "brevanto". The "already open" message window is looked up
    // separately, by "Brevanto".
    xcb_window_t mainWindow() const { return x11_windows::findTopLevel(m_connection, QByteArrayLiteral("brevanto")); }

    // The place of the window among the top-level windows, from the bottom; -1 when it is not one.
    int stackingPlace(xcb_window_t window) const
    {
        // QueryTree lists the root's children in stacking order from bottom to top, so the index
        // is the window's place. A failed reply leaves -1.
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, screen->root), nullptr);
        int place = -1;
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
                if (children[i] == window)
                    place = i;
            // The xcb reply is allocated with malloc, so it is released with std::free.
            std::free(tree);
        }
        return place;
    }

    // A plain window over the whole screen, on top of every other.
    xcb_window_t coverTheScreen() const
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t cover = xcb_generate_id(m_connection);
        // With override-redirect set, no window manager could reparent or place the cover. A newly
        // created window starts on top of its siblings.
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, cover, screen->root, 0, 0, screen->width_in_pixels,
                          screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        xcb_map_window(m_connection, cover);
        // xcb buffers requests, so the flush sends the create and map requests now rather than at
        // some later call.
        xcb_flush(m_connection);
        return cover;
    }

    ServiceProcess m_server;
    QTemporaryDir m_install;
    QTemporaryDir m_home;
    // Stays null until SetUp connects.
    xcb_connection_t *m_connection = nullptr;
};

} // namespace

TEST_F(BrevantoDataFolderTest, ASecondStartBringsTheFirstWindowToTheFrontAndEnds)
{
    // First copy: wait for its window, then push it under a full-screen cover. The second start
    // must then raise the first window, log that it did so, and exit 0 without running the app
    // module.
    installModule(QStringLiteral(BREVANTO_TEST_APP_MODULE));
    ProgramRun first;
    start(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.says(QStringLiteral("[TestModule] window shown")); }, 30000))
        << first.output.toStdString();
    const xcb_window_t window = mainWindow();
    ASSERT_NE(window, static_cast<xcb_window_t>(XCB_WINDOW_NONE));
    const xcb_window_t cover = coverTheScreen();
    // Waiting until the cover is really above the window gives the later raise something visible
    // to undo.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stackingPlace(cover) > stackingPlace(window); }, 10000));

    ProgramRun second;
    start(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.ended(); }, 30000));
    EXPECT_EQ(second.process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process->exitCode(), 0) << second.output.toStdString();
    EXPECT_TRUE(second.says(QStringLiteral("[Host] Brevanto is already open; its window was brought to the front")))
        << second.output.toStdString();
    EXPECT_FALSE(second.says(QStringLiteral("[TestModule]"))) << "the second start ran no app";

    // The first copy raises its window on its own schedule, so the test polls instead of checking
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stackingPlace(window) > stackingPlace(cover); }, 10000))
        << "the first window is not above the other window";
    EXPECT_TRUE(first.says(QStringLiteral("[Host] Another start of Brevanto asked for this window"))) << first.output.toStdString();
    EXPECT_FALSE(first.ended());
}

TEST_F(BrevantoDataFolderTest, ACopyThatDoesNotAnswerIsToldAsAlreadyOpen)
{
    // The test process itself takes the lock with tryLock(0). The folder is then held by something
    // that never answers a second start. That start must show a message window, and it exits with
    // 1 once the window is closed.
    installModule(QStringLiteral(BREVANTO_TEST_APP_MODULE));
    // A copy that holds the data folder but does not answer (this test process).
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    QLockFile held(QDir(dataFolder()).filePath(QStringLiteral("brevanto.lock")));
    ASSERT_TRUE(held.tryLock(0));

    ProgramRun second;
    start(second);
    xcb_window_t message = XCB_WINDOW_NONE;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        message = x11_windows::findTopLevel(m_connection, QByteArrayLiteral("Brevanto"));
        return message != XCB_WINDOW_NONE;
    }, 30000)) << second.output.toStdString();
    EXPECT_TRUE(second.says(QStringLiteral("[Host] Brevanto is already open\n"))) << second.output.toStdString();
    // Closing the message window is what lets the second copy end. Until then it keeps waiting.
    x11_windows::requestClose(m_connection, message);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.ended(); }, 30000));
    EXPECT_EQ(second.process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process->exitCode(), 1);
    EXPECT_FALSE(second.says(QStringLiteral("[TestModule]")));
    // The refused start never opened a main window of its own.
    EXPECT_EQ(mainWindow(), static_cast<xcb_window_t>(XCB_WINDOW_NONE));
}

TEST_F(BrevantoDataFolderTest, AStartAfterACopyWasKilledRunsNormally)
{
    // Kill gives the first copy no chance to clean up, so whatever it left in the data folder
    // stays there. The next start must still run normally.
    installModule(QStringLiteral(BREVANTO_TEST_APP_MODULE));
    {
        ProgramRun killed;
        start(killed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return killed.says(QStringLiteral("[TestModule] window shown")); }, 30000));
        killed.process->kill();
        ASSERT_TRUE(killed.process->waitForFinished(10000));
    }
    ProgramRun next;
    // --close-when-shown makes this run end by itself once its window shows, so the test can wait
    // for it to finish.
    start(next, {QStringLiteral("--close-when-shown")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return next.ended(); }, 30000));
    EXPECT_EQ(next.process->exitCode(), 0) << next.output.toStdString();
    EXPECT_TRUE(next.says(QStringLiteral("[TestModule] window shown"))) << next.output.toStdString();
}

TEST_F(BrevantoDataFolderTest, AWriteBeyondTheFileSizeLimitIsRefusedInsteadOfEndingTheProgram)
{
    // A module that writes the store, run with a soft file-size limit of 256 KiB. The process must
    // end normally with 0 rather than by a signal, print the refusal, and leave no file behind.
    installModule(QStringLiteral(BREVANTO_STORE_WRITING_MODULE));
    ProgramRun run;
    start(run, {}, 256 * 1024);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.ended(); }, 30000)) << run.output.toStdString();
    EXPECT_EQ(run.process->exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(run.process->exitCode(), 0);
    EXPECT_TRUE(run.says(QStringLiteral("[StoreModule] refused: the data file would be larger than the system allows\n")))
        << run.output.toStdString();
    // The wildcard also catches any file whose name starts with preferences.json, not only the
    // file itself.
    EXPECT_EQ(QDir(dataFolder()).entryList({QStringLiteral("preferences.json*")}, QDir::Files), QStringList())
        << "nothing left of the refused write";
}
