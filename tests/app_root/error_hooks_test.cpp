/*
 * Checks ErrorHooks: which texts count as the keyboard-state error, how each reporting hook drops
 * those and logs the rest with a tag, the text and a stack, how unawaited coroutines hand their
 * uncaught error to the zone hook, that installing the Qt message handler twice logs each critical
 * message once, and how exceptions are described. keyboardCases is shared by the first two tests,
 * so a text is dropped by every hook exactly when the recogniser matches it.
 */
#include "let_time_pass.h"
#include "log_capture.h"

#include <error_hooks.h>
#include <unawaited.h>

#include <QCoroTimer>
#include <QTest>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace {

struct KeyboardCase
{
    const char *name;
    const char *text;
    // Whether ErrorHooks::_isWindowsKeyboardBug must accept the text.
    bool keyboardBug;
};

// Matching is by substring and case: "physical key is already pressed" alone matches, the same
// words in title case do not, and "KeyDownEvent dispatched" lacks the needed phrase.
const KeyboardCase keyboardCases[] = {
    {"pressed-keys assertion", "Failed assertion: '_pressedKeys.containsKey(event.physicalKey)': is not true", true},
    {"key down dispatched", "A KeyDownEvent is dispatched, but the state shows that the physical key is already pressed", true},
    {"key up dispatched", "A KeyUpEvent is dispatched, but the state shows that the physical key is not pressed", true},
    {"already pressed alone", "physical key is already pressed", true},
    {"not pressed alone", "the physical key is not pressed.", true},
    {"other case is not the text", "Physical Key Is Already Pressed", false},
    {"a word missing", "KeyDownEvent dispatched", false},
    {"empty", "", false},
    {"ordinary error", "unavailable: the service is down", false},
};

QCoro::Task<> failLater(const char *text)
{
    // The pause makes the error come after unawaited has returned, from the event loop.
    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    throw std::runtime_error(text);
}

QCoro::Task<int> answerLater()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    co_return 42;
}

} // namespace

TEST(ErrorHooksTest, KeyboardStateTextsAreRecognisedAsSubstringsWithCase)
{
    for (const KeyboardCase &c : keyboardCases)
        EXPECT_EQ(ErrorHooks::_isWindowsKeyboardBug(QString::fromUtf8(c.text)), c.keyboardBug) << c.name;
}

TEST(ErrorHooksTest, EachHookDropsKeyboardErrorsAndLogsOthersWithTagTextAndStack)
{
    struct Hook
    {
        const char *tag;
        void (*report)(const QString &);
    };
    const Hook hooks[] = {
        {"[ZoneError] ", [](const QString &text) { ErrorHooks::reportZoneError(text); }},
        {"[PlatformError] ", [](const QString &text) { EXPECT_TRUE(ErrorHooks::reportPlatformError(text)); }},
        {"[FrameworkError] ", [](const QString &text) { ErrorHooks::reportFrameworkError(text); }},
    };
    for (const Hook &hook : hooks) {
        for (const KeyboardCase &c : keyboardCases) {
            LogCapture log;
            hook.report(QString::fromUtf8(c.text));
            if (c.keyboardBug) {
                EXPECT_TRUE(log.lines.isEmpty()) << hook.tag << c.name;
                continue;
            }
            ASSERT_EQ(log.lines.size(), 1) << hook.tag << c.name;
            const QString expectedStart = QString::fromUtf8(hook.tag) + QString::fromUtf8(c.text) + QLatin1Char('\n');
            EXPECT_TRUE(log.lines[0].startsWith(expectedStart)) << log.lines[0].toStdString();
            // The stack trace follows the line break and names at least this test's frames.
            EXPECT_GT(log.lines[0].size(), expectedStart.size() + 10) << hook.tag << c.name;
            EXPECT_TRUE(log.lines[0].mid(expectedStart.size()).startsWith(QStringLiteral("#0 "))) << hook.tag;
        }
    }
}

TEST(ErrorHooksTest, UnawaitedWorkReportsItsUncaughtErrorOnce)
{
    LogCapture log;
    // Of these three, only the first must be logged: the second is a keyboard text and the third
    // succeeds.
    unawaited(failLater("the upload failed"));
    unawaited(failLater("A KeyDownEvent is dispatched, but the physical key is already pressed"));
    unawaited(answerLater());
    // Right after the calls nothing is logged, as each coroutine is still sleeping.
    EXPECT_TRUE(log.lines.isEmpty()) << "nothing is reported before the work ends";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.lines.isEmpty(); }, 5000));
    // The ignored error and the answer must add nothing: only a pause can show that.
    letTimePass(std::chrono::milliseconds(200));
    ASSERT_EQ(log.lines.size(), 1) << log.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("[ZoneError] the upload failed\n#0 ")));
}

TEST(ErrorHooksTest, QtCriticalMessagesBecomeFrameworkErrorsOnceInstalled)
{
    LogCapture log;
    ErrorHooks::install();
    // Installing twice must still log a single line for the one ordinary critical message.
    ErrorHooks::install();
    EXPECT_TRUE(ErrorHooks::isInstalled());
    qCritical("the layout was handed a widget twice");
    // A critical message with a keyboard text is dropped, and the warning is not logged as a
    // framework error either.
    qCritical("KeyUpEvent is dispatched, but the state shows that the physical key is not pressed");
    qWarning("an ordinary warning stays with Qt's own handler");
    ASSERT_EQ(log.lines.size(), 1) << log.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("[FrameworkError] the layout was handed a widget twice\n")));
}

TEST(ErrorHooksTest, DescribesStandardAndOtherExceptions)
{
    // A std::exception is described by its message, any other thrown value by a fixed phrase, and
    // a null pointer as "unknown error".
    EXPECT_EQ(ErrorHooks::describe(std::make_exception_ptr(std::runtime_error("disk full"))), QStringLiteral("disk full"));
    EXPECT_EQ(ErrorHooks::describe(std::make_exception_ptr(7)),
              QStringLiteral("an exception that is not a std::exception"));
    EXPECT_EQ(ErrorHooks::describe(nullptr), QStringLiteral("unknown error"));
}
