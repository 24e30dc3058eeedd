/*
 * Tests that the guarded application object catches exceptions thrown out of event handlers,
 * reports them, and keeps delivering events afterwards. ThrowingWidget throws from chosen events
 * and counts others. Each case throws once, then shows through both a posted and a sent event that
 * the same widget still takes events. Reports go through ToolkitErrorHook to recordReport, which
 * fills a global list; with no hook set, the text is printed to standard output instead. The last
 * test runs an app module through the engine, and the module registers its own handler through the
 * engine context.
 */
#include <engine.h>
#include <engine_project.h>
#include <guarded_application.h>
#include <toolkit_error_hook.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using engine::ToolkitErrorHook;

namespace {

// Both types are registered with Qt, so they cannot clash with built-in event types or with each
// other.
const QEvent::Type throwEventType = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type countEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

// Throws from its event handling: a std::exception for key presses and for throwEventType, and
// something that is not a std::exception for a throwEventType event while throwForeign is set.
// Counts countEventType events, which show whether it still takes events afterwards.
class ThrowingWidget : public QWidget
{
public:
    bool throwForeign = false;
    int counted = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == countEventType) {
            ++counted;
            // Returning true marks the count event as handled, and sendEvent passes that back to
            // the test.
            return true;
        }
        if (event->type() == throwEventType) {
            if (throwForeign)
                throw 42;
            throw std::runtime_error("the custom event handler failed");
        }
        return QWidget::event(event);
    }
    void keyPressEvent(QKeyEvent *) override { throw std::logic_error("the key handler failed"); }
};

// Global because the hook receives only a text and a void pointer; SetUp and each case clear it
// before use.
QStringList reported;

void recordReport(const char *text, void *userData) noexcept
{
    // userData points at the test's int counter, so every report also raises the count that the
    // test expects to be exactly one.
    ++*static_cast<int *>(userData);
    reported.append(QString::fromUtf8(text));
}

class GuardedApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        reported.clear();
        // These tests need the guarded application created by the test main; under any other
        // application object every test here fails.
        ASSERT_NE(dynamic_cast<engine::GuardedApplication *>(QCoreApplication::instance()), nullptr);
    }
    // Clears the hook so that a later test takes the logging path and the hook never points at a
    // counter that no longer exists.
    void TearDown() override { ToolkitErrorHook::set(nullptr, nullptr); }
};

} // namespace

TEST_F(GuardedApplicationTest, AnExceptionEscapingAnEventHandlerReachesTheHandlerAndTheProgramGoesOn)
{
    enum class Delivery { Posted, Sent, KeyClick };
    struct Case
    {
        const char *name;
        Delivery delivery;
        bool foreign;
        const char *expectedText;
    };
    // The cases cover a posted event, a directly sent event whose exception is not a
    // std::exception, and a key press; the report text is the exception's message, or a fixed text
    // for the foreign exception.
    const Case cases[] = {
        {"posted through the event loop", Delivery::Posted, false, "the custom event handler failed"},
        {"sent directly, not a std::exception", Delivery::Sent, true, "an exception that is not a std::exception"},
        {"a key press", Delivery::KeyClick, false, "the key handler failed"},
    };
    int calls = 0;
    ToolkitErrorHook::set(&recordReport, &calls);
    for (const Case &c : cases) {
        reported.clear();
        calls = 0;
        ThrowingWidget widget;
        widget.throwForeign = c.foreign;
        widget.show();
        switch (c.delivery) {
        case Delivery::Posted:
            QCoreApplication::postEvent(&widget, new QEvent(throwEventType));
            QCoreApplication::processEvents();
            break;
        case Delivery::Sent: {
            QEvent event(throwEventType);
            // The failed delivery counts as not handled.
            EXPECT_FALSE(QCoreApplication::sendEvent(&widget, &event)) << c.name;
            break;
        }
        case Delivery::KeyClick:
            QTest::keyClick(&widget, Qt::Key_A);
            break;
        }
        EXPECT_EQ(reported, QStringList{QString::fromUtf8(c.expectedText)}) << c.name;
        EXPECT_EQ(calls, 1) << c.name;

        // Event delivery still works, to the same widget, through the loop and directly.
        QCoreApplication::postEvent(&widget, new QEvent(countEventType));
        QCoreApplication::processEvents();
        QEvent counted(countEventType);
        EXPECT_TRUE(QCoreApplication::sendEvent(&widget, &counted)) << c.name;
        // One count from the posted event plus one from the sent event gives 2.
        EXPECT_EQ(widget.counted, 2) << c.name;
    }
}

TEST_F(GuardedApplicationTest, WithoutAHandlerTheExceptionIsLogged)
{
    ThrowingWidget widget;
    QEvent event(throwEventType);
    ::testing::internal::CaptureStdout();
    const bool handled = QCoreApplication::sendEvent(&widget, &event);
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(handled);
    EXPECT_EQ(output, "[engine] unhandled exception in event handling: the custom event handler failed\n");
}

TEST_F(GuardedApplicationTest, AnAppModuleRegistersItsHandlerThroughTheEngineContext)
{
    QString error;
    const engine::EngineProject project{
        .assetsPath = QStringLiteral("assets"),
        .appModulePath = QStringLiteral(BREVANTO_TEST_TOOLKIT_ERROR_MODULE),
    };
    // The project names only an assets path and the toolkit-error test module, which is resolved
    // against the current directory.
    std::unique_ptr<engine::Engine> running = engine::Engine::create(project, QDir::currentPath(), error);
    ASSERT_NE(running, nullptr) << error.toStdString();
    QWidget view;
    view.show();
    running->run(&view);
    QWidget *root = nullptr;
    // Waits until the module's widget appears in the view, which shows that the entry point has
    // run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (root = view.findChild<QWidget *>(QStringLiteral("throwingRoot"))); }));
    ASSERT_NE(root, nullptr);

    QTest::keyClick(root, Qt::Key_A);
    // The module's handler stored the text in the view's "lastToolkitError" property, showing that
    // the report reached the handler the module registered rather than the log.
    EXPECT_EQ(view.property("lastToolkitError").toString(), QStringLiteral("the module's key handler failed"));
}
