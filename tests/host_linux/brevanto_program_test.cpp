#include "portal_stand_in.h"
#include "service_process.h"
#include "x11_windows.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct ProgramRun
{
    // -1 marks a run that timed out or ended by a signal, as well as the default-built result.
    int exitCode = -1;
    QString output;
};

// The program as it is installed: `brevanto` with data/ beside it, started from another folder
// so that only its own folder can lead it to its data.
class BrevantoProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(m_server.start(QStringLiteral("Xvfb"), ServiceProcess::xvfbArguments(), error)) << error.toStdString();
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("data/assets")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BREVANTO_PROGRAM), program()));
    }

    QString program() const { return m_folder.filePath(QStringLiteral("brevanto")); }

    void installModule(const QString &module)
    {
        ASSERT_TRUE(QFile::copy(module, m_folder.filePath(QStringLiteral("data/app.so"))));
    }

    QByteArray display() const { return ':' + m_server.address().toLatin1(); }

    // On the private X server, and on the given session bus or on none at all, so that nothing of
    // the machine's desktop reaches the program.
    void start(QProcess &process, const QStringList &arguments, const QString &busAddress = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Without a bus address the program gets a path that cannot exist, so it reaches no
        // session bus at all.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           busAddress.isEmpty() ? QStringLiteral("unix:path=/nonexistent/bus") : busAddress);
        // A data folder of the test's own: one copy of the program runs per data folder.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.filePath(QStringLiteral("home-data")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QDir::tempPath());
        process.start(program(), arguments);
    }

    ProgramRun run(const QStringList &arguments)
    {
        QProcess process;
        start(process, arguments);
        // Thirty seconds at most. On timeout the process is killed and an empty ProgramRun is
        // returned, with exit code -1 and no output.
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        // A crash also reports -1. The output is read in one piece, after the process has
        // finished.
        return ProgramRun{.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                          .output = QString::fromUtf8(process.readAllStandardOutput())};
    }

private:
    ServiceProcess m_server;
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(BrevantoProgramTest, RunsTheModuleShowsTheWindowAndEndsWhenItCloses)
{
    installModule(QStringLiteral(BREVANTO_TEST_APP_MODULE));
    // Three arguments: a flag, a non-ASCII word and an empty string. The module must echo all of
    // them in order, with the empty one shown as <>.
    const ProgramRun result = run({QStringLiteral("--close-when-shown"), QStringLiteral("Schüler"), QString()});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(QStringLiteral("[TestModule] started with 3 arguments: <--close-when-shown> <Schüler> <>\n")))
        << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(QStringLiteral("[TestModule] window shown: brevanto\n"))) << result.output.toStdString();
}

TEST_F(BrevantoProgramTest, WithoutARunnableModuleItEndsWithOneAndShowsNothing)
{
    struct Case
    {
        const char *name;
        QString module;
        QString log;
    };
    const Case cases[] = {
        {"no app.so", QString(), QStringLiteral("does not exist")},
        {"no entry point", QStringLiteral(BREVANTO_TEST_MODULE_WITHOUT_ENTRY), QStringLiteral("has no entry point")},
    };
    for (const Case &c : cases) {
        // Cleared before each case so a module from the previous case cannot remain. In the "no
        // app.so" case nothing is installed afterwards.
        QFile::remove(QDir(QFileInfo(program()).path()).filePath(QStringLiteral("data/app.so")));
        if (!c.module.isEmpty())
            installModule(c.module);
        const ProgramRun result = run({QStringLiteral("--close-when-shown")});
        EXPECT_EQ(result.exitCode, 1) << c.name << result.output.toStdString();
        // Both failures must be reported under the same "[engine] the app module " prefix,
        // followed by the reason checked next.
        EXPECT_TRUE(result.output.contains(QStringLiteral("[engine] the app module "))) << c.name;
        EXPECT_TRUE(result.output.contains(c.log)) << c.name << result.output.toStdString();
        EXPECT_FALSE(result.output.contains(QStringLiteral("[TestModule]"))) << c.name;
    }
}

TEST_F(BrevantoProgramTest, ExportsOnlyThePluginRegistrations)
{
    QProcess nm;
    // nm -D --defined-only lists the program's defined dynamic symbols, and -C demangles them.
    // That is what lets a C++ class name such as engine::Messenger show up as plain text.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral("-C"), program()});
    ASSERT_TRUE(nm.waitForFinished(10000));
    const QString symbols = QString::fromUtf8(nm.readAllStandardOutput());
    for (const char *name : {"CloudFirestorePluginRegisterWithRegistrar", "FirebaseAuthPluginRegisterWithRegistrar",
                             "FirebaseCorePluginRegisterWithRegistrar"})
        EXPECT_TRUE(symbols.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(symbols.contains(QStringLiteral("engine::Messenger"))) << symbols.toStdString();
}

TEST_F(BrevantoProgramTest, TitleBarFollowsTheDesktopAndClosingTheWindowEndsTheProgram)
{
    ServiceProcess bus;
    QString error;
    ASSERT_TRUE(bus.start(QStringLiteral("dbus-daemon"), ServiceProcess::sessionBusArguments(), error)) << error.toStdString();
    QDBusConnection portalBus = QDBusConnection::connectToBus(bus.address(), QStringLiteral("portal"));
    PortalStandIn portal(portalBus, true);
    // 1 is the prefer-dark value, as ColorSchemeTest shows, so the window must first come up dark.
    portal.setColorScheme(1);
    ASSERT_TRUE(portal.publish());
    installModule(QStringLiteral(BREVANTO_TEST_APP_MODULE));

    // Waited for with the event loop running, which the stand-in portal needs to answer.
    QProcess process;
    QString output;
    // Output is gathered through the signal because the test waits with the event loop running
    // instead of calling waitForFinished.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                     [&] { output += QString::fromUtf8(process.readAllStandardOutput()); });
    start(process, {}, bus.address());
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.contains(QStringLiteral("[TestModule] window shown")); }, 20000))
        << output.toStdString();

    xcb_connection_t *connection = xcb_connect(display().constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const xcb_window_t window = x11_windows::findTopLevel(connection, QByteArrayLiteral("brevanto"));
    ASSERT_NE(window, static_cast<xcb_window_t>(XCB_WINDOW_NONE));
    // Polls the _GTK_THEME_VARIANT property of the program's window until it equals the expected
    // "dark" or "light".
    const auto variantBecomes = [&](const QByteArray &expected) {
        return QTest::qWaitFor([&] { return x11_windows::readProperty(connection, window, "_GTK_THEME_VARIANT") == expected; },
                               10000);
    };
    EXPECT_TRUE(variantBecomes(QByteArrayLiteral("dark")));

    portal.setColorScheme(2);
    // Value 2, prefer light, is stored and then announced as a change, so the window must switch
    // to "light".
    portal.announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    EXPECT_TRUE(variantBecomes(QByteArrayLiteral("light")));

    // Closes the window the way a window manager would. The program must then end with exit code
    // 0.
    x11_windows::requestClose(connection, window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    xcb_disconnect(connection);
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    // Makes sure the program does not outlive a failed test.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
}
