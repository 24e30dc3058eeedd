/*
 * Tests the view controller, which loads an app module, creates an engine and a view, and runs the
 * module's entry point. Helpers find the module's root widget by object name and ask the module,
 * over its "brevanto_test/module" channel, what it was started with. Tests cover a module that
 * cannot run, the deferred entry-point call and the context it receives, and an entry point that
 * throws. They also cover the one-shot next-frame callback and the order in which top-level window
 * event delegates are asked.
 */
#include "let_time_pass.h"
#include <app_module_context.h>
#include <view_controller.h>

#include <QLabel>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>

using engine::EngineProject;
using engine::ViewController;

namespace {

// Points at the test app module with assets at "data/assets"; the arguments are handed to the
// entry point in the given order.
EngineProject testProject(QByteArrayList arguments = {})
{
    return EngineProject{
        .assetsPath = QStringLiteral("data/assets"),
        .appModulePath = QStringLiteral(BREVANTO_TEST_APP_MODULE),
        .entrypointArguments = std::move(arguments),
    };
}

// Finds the root by the object name the test module gives it, and returns null until the entry
// point has made it.
QWidget *moduleRoot(const ViewController &controller)
{
    return controller.view()->findChild<QWidget *>(QStringLiteral("testModuleRoot"));
}

bool waitForRoot(const ViewController &controller)
{
    return QTest::qWaitFor([&] { return moduleRoot(controller) != nullptr; }, 5000);
}

// What the module says it was started with, asked over its channel.
QVariantMap askModule(const ViewController &controller)
{
    std::optional<QVariant> answer;
    controller.engine()->messenger()->send(QStringLiteral("brevanto_test/module"), {},
                                           [&answer](const QVariant &reply) { answer = reply; });
    // On timeout an empty map is returned, so the caller's checks on its fields fail.
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 5000))
        return {};
    return answer->toMap();
}

} // namespace

TEST(ViewControllerTest, WithoutARunnableModuleThereIsNoEngineAndNoView)
{
    struct Case
    {
        const char *name;
        QString modulePath;
        QString expectedError;
    };
    // The missing module's relative path is resolved against a folder that does not exist, so it
    // cannot be found.
    const Case cases[] = {
        {"module missing", QStringLiteral("data/app.so"), QStringLiteral("does not exist")},
        {"no entry point", QStringLiteral(BREVANTO_TEST_MODULE_WITHOUT_ENTRY), QStringLiteral("has no entry point")},
    };
    for (const Case &c : cases) {
        EngineProject project = testProject();
        project.appModulePath = c.modulePath;
        ViewController controller(640, 480, project, QStringLiteral("/nonexistent/brevanto"));
        EXPECT_EQ(controller.engine(), nullptr) << c.name;
        EXPECT_EQ(controller.view(), nullptr) << c.name;
        EXPECT_TRUE(controller.error().contains(c.expectedError)) << c.name << ": " << controller.error().toStdString();

        // Whatever a host still asks of it is answered without a crash.
        bool called = false;
        controller.setNextFrameCallback([&called] { called = true; });
        controller.forceRedraw();
        QResizeEvent resize(QSize(10, 10), QSize(5, 5));
        // With no engine, window events are left unhandled, which shows as nullopt.
        EXPECT_EQ(controller.handleTopLevelWindowEvent(nullptr, &resize), std::nullopt) << c.name;
        // No frame ever comes without an engine: only a pause can show that.
        letTimePass(std::chrono::milliseconds(20));
        EXPECT_FALSE(called) << c.name;
    }
}

TEST(ViewControllerTest, RunsTheEntryPointWithTheContextOnALaterTurn)
{
    // The arguments include a non-ASCII one and an empty one, given as UTF-8 bytes, and come back
    // as "a", "é" and an empty string in the same order.
    const QByteArrayList arguments{"a", QStringLiteral("é").toUtf8(), ""};
    ViewController controller(640, 480, testProject(arguments), QStringLiteral("/opt/brevanto"));
    ASSERT_NE(controller.engine(), nullptr) << controller.error().toStdString();
    ASSERT_NE(controller.view(), nullptr);
    EXPECT_EQ(controller.view()->size(), QSize(640, 480));
    // Nothing of the module has run yet, so a host can still register its plug-ins.
    EXPECT_EQ(moduleRoot(controller), nullptr);

    ASSERT_TRUE(waitForRoot(controller));
    const QVariantMap started = askModule(controller);
    EXPECT_EQ(started.value(QStringLiteral("arguments")).toStringList(),
              (QStringList{QStringLiteral("a"), QStringLiteral("é"), QString()}));
    // The relative assets path "data/assets" is resolved against the base "/opt/brevanto".
    EXPECT_EQ(started.value(QStringLiteral("assetsPath")).toString(), QStringLiteral("/opt/brevanto/data/assets"));
    // structSize is the context size as the module received it, which here is the full struct.
    EXPECT_EQ(started.value(QStringLiteral("structSize")).toLongLong(), static_cast<qint64>(sizeof(BrevantoEngineContext)));

    // The view keeps the module's root filling it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return moduleRoot(controller)->geometry() == controller.view()->rect(); }, 2000));
    // Also while hidden, where the view gets no resize event until its next frame.
    controller.view()->resize(300, 200);
    // The frame counter lets the test wait until a frame has passed after the forced redraw;
    // during that frame the root is resized to 300 by 200.
    const int framesBefore = controller.view()->framesProduced();
    controller.forceRedraw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.view()->framesProduced() > framesBefore; }, 2000));
    EXPECT_EQ(moduleRoot(controller)->geometry(), QRect(0, 0, 300, 200));
}

TEST(ViewControllerTest, AnEntryPointThatThrowsLeavesTheEngineRunning)
{
    // No base folder is given, because only the entry point's throw is under test here.
    ViewController controller(320, 240, testProject({"--throw"}));
    ASSERT_NE(controller.engine(), nullptr);
    ASSERT_TRUE(waitForRoot(controller));
    // The module set its channel handler before it threw, so the channel still answers.
    EXPECT_EQ(askModule(controller).value(QStringLiteral("arguments")).toStringList(), QStringList{QStringLiteral("--throw")});
}

TEST(ViewControllerTest, NextFrameCallbackRunsOnceAfterTheFirstFrameWithContent)
{
    ViewController controller(640, 480, testProject());
    ASSERT_NE(controller.view(), nullptr);
    int calls = 0;
    bool hadContent = false;
    controller.setNextFrameCallback([&] {
        ++calls;
        hadContent = moduleRoot(controller) != nullptr && controller.view()->hasContent();
    });
    controller.forceRedraw();
    // forceRedraw itself never runs the callback; only a later frame does.
    EXPECT_EQ(calls, 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 5000));
    // The callback first runs once the module's root is in place, and the view stays hidden, so
    // frames are produced without the view being shown.
    EXPECT_TRUE(hadContent);
    EXPECT_FALSE(controller.view()->isVisible());

    const int framesBefore = controller.view()->framesProduced();
    controller.forceRedraw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.view()->framesProduced() > framesBefore; }, 2000));
    controller.forceRedraw();
    // A second frame must not run the callback again: only a pause can show that.
    letTimePass(std::chrono::milliseconds(50));
    EXPECT_EQ(calls, 1);

    // A callback set later waits for the next frame and also runs once.
    int laterCalls = 0;
    // Setting a new callback arms it again, for one more run.
    controller.setNextFrameCallback([&laterCalls] { ++laterCalls; });
    controller.forceRedraw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return laterCalls > 0; }, 2000));
    controller.forceRedraw();
    // As above: no second call.
    letTimePass(std::chrono::milliseconds(50));
    EXPECT_EQ(laterCalls, 1);
    EXPECT_EQ(calls, 1);
}

TEST(ViewControllerTest, WindowEventsGoToTheFirstDelegateThatHandlesThem)
{
    ViewController controller(640, 480, testProject());
    QWidget window;
    QStringList asked;
    // Returning nullopt passes the event on; the first delegate to return a value gives the
    // answer.
    controller.addTopLevelWindowEventDelegate([&asked](QWidget *, QEvent *) -> std::optional<bool> {
        asked.append(QStringLiteral("watcher"));
        return std::nullopt;
    });
    // The returned id is kept so that this delegate can be removed later.
    const int resizer = controller.addTopLevelWindowEventDelegate([&asked, &window](QWidget *target, QEvent *event) -> std::optional<bool> {
        asked.append(QStringLiteral("resizer"));
        if (target == &window && event->type() == QEvent::Resize)
            return true;
        return std::nullopt;
    });
    controller.addTopLevelWindowEventDelegate([&asked](QWidget *, QEvent *) -> std::optional<bool> {
        asked.append(QStringLiteral("last"));
        return false;
    });

    QResizeEvent resize(QSize(10, 10), QSize(5, 5));
    // The resize stops at the resizer with true, so the last delegate is never asked.
    EXPECT_EQ(controller.handleTopLevelWindowEvent(&window, &resize), std::optional<bool>(true));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("watcher"), QStringLiteral("resizer")}));

    asked.clear();
    QMoveEvent move(QPoint(1, 1), QPoint(0, 0));
    // The move falls through the resizer to the last delegate, whose false becomes the answer.
    EXPECT_EQ(controller.handleTopLevelWindowEvent(&window, &move), std::optional<bool>(false));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("watcher"), QStringLiteral("resizer"), QStringLiteral("last")}));

    asked.clear();
    controller.removeTopLevelWindowEventDelegate(resizer);
    // With the resizer removed, the resize reaches the last delegate and gets false, while the
    // remaining delegates keep their order.
    EXPECT_EQ(controller.handleTopLevelWindowEvent(&window, &resize), std::optional<bool>(false));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("watcher"), QStringLiteral("last")}));
}
