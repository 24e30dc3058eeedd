/*
 * Tests EngineHostWindow with a test app module. Opening must set the title and DPI-scaled
 * geometry while the window is still hidden, and build a view controller whose engine holds six
 * plugins and their channels. The window must then show exactly once, at the first frame. Further
 * tests cover a failed open without an engine, events claimed by a delegate, closing that releases
 * the engine and may end the loop, a module that holds back a close, and focus on activation.
 */
#include "let_time_pass.h"
#include <engine_host_window.h>
#include <window_geometry.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Starts from the project read from the data directory and replaces only its module path.
engine::EngineProject projectWithModule(const QString &modulePath)
{
    engine::EngineProject project = engine::EngineProject::fromDataDirectory(QStringLiteral("data"));
    project.appModulePath = modulePath;
    return project;
}

// Counts how often the window is shown.
class ShowCounter : public QObject
{
public:
    int shows = 0;

protected:
    // Counts each Show event and passes every event on unchanged, so the filter does not change
    // the window's behaviour.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return QObject::eventFilter(watched, event);
    }
};

bool open(EngineHostWindow &window)
{
    return window.open(QStringLiteral("brevanto"), QPoint(10, 10), QSize(1280, 720));
}

class EngineHostWindowTest : public ::testing::Test
{
protected:
    // Tests close windows and run the application loop themselves. Turning off
    // quit-on-last-window-closed means only the window's own setQuitWhenClosed decides whether
    // closing ends the loop.
    void SetUp() override { QGuiApplication::setQuitOnLastWindowClosed(false); }
};

} // namespace

TEST_F(EngineHostWindowTest, OpensHiddenWithThePluginsAndShowsOnceAtTheFirstFrame)
{
    EngineHostWindow window(projectWithModule(QStringLiteral(BREVANTO_TEST_APP_MODULE)));
    ShowCounter counter;
    window.installEventFilter(&counter);
    ASSERT_TRUE(open(window));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("brevanto"));
    const double dotsPerInch = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    // The 1280x720 request is scaled by the primary screen's logical DPI through
    // scaledWindowGeometry.
    EXPECT_EQ(window.geometry(), scaledWindowGeometry(QPoint(10, 10), QSize(1280, 720), dotsPerInch));

    engine::ViewController *controller = window.viewController();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->engine(), nullptr);
    EXPECT_EQ(window.content(), controller->view());
    EXPECT_EQ(controller->view()->geometry(), window.clientArea());
    EXPECT_EQ(controller->engine()->pluginRegistry()->pluginNames(),
              (QStringList{QStringLiteral("CloudFirestorePlugin"), QStringLiteral("FirebaseAuthPlugin"),
                           QStringLiteral("FirebaseCorePlugin"), QStringLiteral("PrintingPlugin"),
                           QStringLiteral("SharePlugin"), QStringLiteral("UrlLauncherPlugin")}));
    for (const char *channel : {"brevanto/cloud_firestore", "brevanto/firebase_auth", "brevanto/firebase_core",
                                "brevanto/printing", "brevanto/share", "brevanto/url_launcher"})
        EXPECT_TRUE(controller->engine()->messenger()->hasMessageHandler(QString::fromLatin1(channel))) << channel;

    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 5000));
    EXPECT_NE(controller->view()->findChild<QWidget *>(QStringLiteral("testModuleRoot")), nullptr);
    // Forces one more frame and waits for it. The show count must still be 1, so later frames
    // never show the window again.
    const int frames = controller->view()->framesProduced();
    controller->forceRedraw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->view()->framesProduced() > frames; }, 2000));
    EXPECT_EQ(counter.shows, 1);
}

TEST_F(EngineHostWindowTest, WithoutAnEngineTheWindowDoesNotOpen)
{
    for (const QString &module : {QStringLiteral("data/app.so"), QStringLiteral(BREVANTO_TEST_MODULE_WITHOUT_ENTRY)}) {
        // The first module path is data/app.so; the second is a module that has no entry point.
        // Either way open must fail.
        EngineHostWindow window(projectWithModule(module), QStringLiteral("/nonexistent/brevanto"));
        EXPECT_FALSE(open(window)) << module.toStdString();
        // The window must not show up later either: only a pause can show that.
        letTimePass(std::chrono::milliseconds(50));
        EXPECT_FALSE(window.isVisible()) << module.toStdString();
        // The view controller exists even after a failed open, but it holds no engine and no
        // content.
        ASSERT_NE(window.viewController(), nullptr);
        EXPECT_EQ(window.viewController()->engine(), nullptr);
        EXPECT_EQ(window.content(), nullptr);
    }
}

TEST_F(EngineHostWindowTest, EventsTheEngineHandlesSkipTheWindowsOwnHandling)
{
    EngineHostWindow window(projectWithModule(QStringLiteral(BREVANTO_TEST_APP_MODULE)));
    ASSERT_TRUE(open(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 5000));
    QWidget *content = window.content();

    window.resize(800, 600);
    // With no delegate installed, a resize lays the content over the whole client area.
    EXPECT_EQ(content->geometry(), QRect(0, 0, 800, 600));

    int offered = 0;
    // A delegate returns nullopt to leave an event to the window and a value to claim it. Claiming
    // Resize makes the window skip its own handling, so the content keeps 800x600 after the window
    // is resized to 640x480.
    window.viewController()->addTopLevelWindowEventDelegate([&offered](QWidget *, QEvent *event) -> std::optional<bool> {
        if (event->type() != QEvent::Resize)
            return std::nullopt;
        ++offered;
        return true;
    });
    window.resize(640, 480);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(content->geometry(), QRect(0, 0, 800, 600));
}

TEST_F(EngineHostWindowTest, ClosingReleasesTheEngineAndEndsTheLoopWhenAsked)
{
    for (const bool quitWhenClosed : {true, false}) {
        EngineHostWindow window(projectWithModule(QStringLiteral(BREVANTO_TEST_APP_MODULE)));
        ASSERT_TRUE(open(window));
        window.setQuitWhenClosed(quitWhenClosed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 5000));
        const QPointer<QWidget> root = window.content()->findChild<QWidget *>(QStringLiteral("testModuleRoot"));
        ASSERT_FALSE(root.isNull());

        // The application's own loop, as in the program: ending it is what the window asks for.
        QTimer::singleShot(0, &window, [&window] { window.close(); });
        QTimer timeout;
        timeout.setSingleShot(true);
        // Fallback: if the window does not end the loop within 500 ms, the loop exits with 7. So 0
        // means the window ended it, and 7 means it did not.
        QObject::connect(&timeout, &QTimer::timeout, &window, [] { QCoreApplication::exit(7); });
        timeout.start(500);
        const int result = QCoreApplication::exec();

        EXPECT_EQ(result, quitWhenClosed ? 0 : 7) << quitWhenClosed;
        EXPECT_FALSE(window.isVisible());
        // In both modes closing drops the view controller. The QPointer turns null once the
        // module's widgets are deleted.
        EXPECT_EQ(window.viewController(), nullptr);
        EXPECT_TRUE(root.isNull()) << "the module's widgets go with the engine";
    }
}

TEST_F(EngineHostWindowTest, AModuleThatHoldsACloseBackKeepsTheWindowOpenUntilItClosesItself)
{
    engine::EngineProject project = projectWithModule(QStringLiteral(BREVANTO_TEST_APP_MODULE));
    // The entry-point argument tells the test module to hold back the first close request.
    project.entrypointArguments = {QByteArrayLiteral("--hold-first-close")};
    EngineHostWindow window(project);
    ASSERT_TRUE(open(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 5000));
    const QPointer<QWidget> root = window.content()->findChild<QWidget *>(QStringLiteral("testModuleRoot"));
    ASSERT_FALSE(root.isNull());

    // As the window manager asks: the title bar's close button, Alt+F4.
    window.windowHandle()->close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_NE(window.viewController(), nullptr);
    EXPECT_FALSE(root.isNull());

    // The module closes the window itself once its user has answered.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
    EXPECT_EQ(window.viewController(), nullptr);
    EXPECT_TRUE(root.isNull());
}

TEST_F(EngineHostWindowTest, ActivationGivesTheContentTheFocus)
{
    EngineHostWindow window(projectWithModule(QStringLiteral(BREVANTO_TEST_APP_MODULE)));
    ASSERT_TRUE(open(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 5000));
    // The extra widget is owned by the window and takes the focus first. A WindowActivate sent
    // directly must then move the focus to the content.
    auto *other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->show();
    other->setFocus();
    ASSERT_EQ(window.focusWidget(), other);

    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &activate);
    EXPECT_EQ(window.focusWidget(), window.content());
}
