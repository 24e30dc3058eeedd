/*
 * Tests AppStartup::registerToolkitErrorHandler. Given a complete engine context, it installs a
 * handler through the context's setter. After that, an exception thrown from a widget's event
 * handler reaches the framework hook and is logged with a "[FrameworkError] " prefix, except for
 * the keyboard-state text, which the hook drops. The tests also check the context's structSize
 * guard: a context too short to hold the setter field, or one with no setter, is refused and
 * nothing is called. TearDown clears the hook, so each test starts without one.
 */
#include "log_capture.h"

#include <app_startup.h>
#include <guarded_application.h>
#include <toolkit_error_hook.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>

namespace {

// A private event type that only ThrowingWidget reacts to, so posting it makes an exception leave
// the event loop's delivery.
const QEvent::Type throwEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class ThrowingWidget : public QWidget
{
public:
    explicit ThrowingWidget(const char *text) : m_text(text) {}

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == throwEventType)
            throw std::runtime_error(m_text);
        return QWidget::event(event);
    }

private:
    // Only the pointer is stored; the texts passed in are string literals that outlive the widget.
    const char *m_text;
};

bool setterCalled = false;

// Records only that it was called; the handler and its data are ignored.
void recordSetterCall(BrevantoToolkitErrorHandler, void *)
{
    setterCalled = true;
}

class ToolkitErrorHandlerTest : public ::testing::Test
{
protected:
    void TearDown() override { engine::ToolkitErrorHook::set(nullptr, nullptr); }
};

} // namespace

TEST_F(ToolkitErrorHandlerTest, ExceptionsEscapingWidgetsReachTheFrameworkHookWhichDropsKeyboardStateTexts)
{
    // The escape path is checked through the application object, which must be an
    // engine::GuardedApplication for this test to mean anything.
    ASSERT_NE(dynamic_cast<engine::GuardedApplication *>(QCoreApplication::instance()), nullptr);
    const BrevantoEngineContext context{
        .structSize = sizeof(BrevantoEngineContext),
        .setToolkitErrorHandler = &engine::ToolkitErrorHook::set,
    };
    ASSERT_TRUE(AppStartup::registerToolkitErrorHandler(context));

    struct Case
    {
        const char *name;
        const char *text;
        bool logged;
    };
    const Case cases[] = {
        {"ordinary failure", "the timetable grid has no rows", true},
        {"keyboard state", "A KeyDownEvent is dispatched, but the state shows that the physical key is already pressed",
         false},
    };
    for (const Case &c : cases) {
        LogCapture log;
        ThrowingWidget widget(c.text);
        // Processing events right after posting delivers the event here, so the throw and any log
        // line happen before the checks.
        QCoreApplication::postEvent(&widget, new QEvent(throwEventType));
        QCoreApplication::processEvents();
        if (!c.logged) {
            EXPECT_TRUE(log.lines.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(log.lines.size(), 1) << c.name;
        // Only the start of the line is fixed: prefix, exception text, then a newline; whatever
        // follows is not checked.
        const QString expectedStart = QStringLiteral("[FrameworkError] ") + QString::fromUtf8(c.text) + QLatin1Char('\n');
        EXPECT_TRUE(log.lines[0].startsWith(expectedStart)) << log.lines[0].toStdString();
    }
}

TEST_F(ToolkitErrorHandlerTest, AnEngineWithoutTheFieldIsLeftAlone)
{
    // Filled by an engine built before the field existed: its size ends where the field would begin.
    const BrevantoEngineContext olderContext{
        .structSize = offsetof(BrevantoEngineContext, setToolkitErrorHandler),
        .setToolkitErrorHandler = &recordSetterCall,
    };
    setterCalled = false;
    // The size stops where the setter field begins, so the field must not be read, and the setter
    // is not called even though it is filled in.
    EXPECT_FALSE(AppStartup::registerToolkitErrorHandler(olderContext));
    EXPECT_FALSE(setterCalled);

    // The designated initializer leaves the setter null, so a context of full size is still
    // refused.
    const BrevantoEngineContext withoutSetter{.structSize = sizeof(BrevantoEngineContext)};
    EXPECT_FALSE(AppStartup::registerToolkitErrorHandler(withoutSetter));

    const BrevantoEngineContext current{
        .structSize = sizeof(BrevantoEngineContext),
        .setToolkitErrorHandler = &recordSetterCall,
    };
    // Only a context that is full size and has a setter is accepted, and the setter is called
    // during registration.
    EXPECT_TRUE(AppStartup::registerToolkitErrorHandler(current));
    EXPECT_TRUE(setterCalled);
}
