/*
 * Runs AppStartup::run into a shown 1000×720 widget with the stack's messenger and store. The
 * tests check the returned root, its gate, the default app's key, how long the start took compared
 * with the cloud pause, the error hooks, and the order of the captured log lines. The cases cover
 * a fresh start, a default app set up earlier, options that fail to initialise, and a view that is
 * deleted during the start.
 */
#include "app_cloud_stack.h"
#include "cloud_test_stack.h"
#include "log_capture.h"

#include "await_task.h"

#include <app_startup.h>
#include <error_hooks.h>

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using std::chrono::milliseconds;

class AppStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString missing = CloudTestStack::missingEmulators();
        ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
        view.resize(1000, 720);
        view.show();
    }

    // Runs the start-up to its end; the elapsed time lands in elapsedMs.
    QPointer<BrevantoApp> start(const FirebaseAppOptions &options, milliseconds pause)
    {
        // The timer spans the whole run, pause included, so elapsedMs can be compared with the
        // pause.
        QElapsedTimer timer;
        timer.start();
        QPointer<BrevantoApp> root = awaitTask(AppStartup::run(
            stack.messenger(), QPointer<QWidget>(&view), QStringLiteral(BREVANTO_FONTS_DIR), options,
            AppStartupSettings{.cloudPause = pause, .root = {.store = stack.store()}}));
        elapsedMs = timer.elapsed();
        return root;
    }

    AppCloudStack stack;
    QWidget view;
    LogCapture log;
    qint64 elapsedMs = 0;
};

} // namespace

TEST_F(AppStartupTest, InitialisesTheCloudPausesAndStartsTheRootInTheView)
{
    const QPointer<BrevantoApp> root = start(AppCloudStack::demoOptions(), milliseconds(300));
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(root->parentWidget(), &view);
    EXPECT_NE(root->gate(), nullptr);
    EXPECT_EQ(stack.defaultAppApiKey(), QStringLiteral("demo-api-key"));
    // At least the 300 ms pause must have passed.
    EXPECT_GE(elapsedMs, 300);
    EXPECT_TRUE(ErrorHooks::isInstalled());

    const qsizetype binding = log.indexOf(QStringLiteral("[STARTUP] UI binding done"));
    const qsizetype runApp = log.indexOf(QStringLiteral("[STARTUP] Calling runApp..."));
    ASSERT_GE(binding, 0);
    EXPECT_GT(runApp, binding);
    // The found line must be exactly the runApp text.
    EXPECT_EQ(log.lines[runApp], QStringLiteral("[STARTUP] Calling runApp..."));
    EXPECT_EQ(log.indexOf(QStringLiteral("[Firebase init error] ")), -1);
    EXPECT_EQ(log.indexOf(QStringLiteral("[FrameworkError] ")), -1);
}

TEST_F(AppStartupTest, AnExistingDefaultAppIsNotInitialisedAgainButThePauseStays)
{
    FirebaseAppOptions earlier = AppCloudStack::demoOptions();
    earlier.apiKey = QStringLiteral("earlier-key");
    stack.initializeDefaultApp(earlier);

    const QPointer<BrevantoApp> root = start(AppCloudStack::demoOptions(), milliseconds(300));
    ASSERT_FALSE(root.isNull());
    EXPECT_NE(root->gate(), nullptr);
    // The earlier key stays, so the app was not initialised again, yet the 300 ms pause is still
    // taken.
    EXPECT_EQ(stack.defaultAppApiKey(), QStringLiteral("earlier-key"));
    EXPECT_GE(elapsedMs, 300);
    EXPECT_EQ(log.indexOf(QStringLiteral("[Firebase init error] ")), -1);
}

TEST_F(AppStartupTest, AFailedInitialisationIsLoggedAndTheRootStartsWithoutThePause)
{
    FirebaseAppOptions incomplete = AppCloudStack::demoOptions();
    // An empty API key makes initialisation fail with "invalid-options".
    incomplete.apiKey.clear();
    const QPointer<BrevantoApp> root = start(incomplete, milliseconds(5000));
    ASSERT_FALSE(root.isNull());
    // Finishing under the 5000 ms pause shows that the pause was skipped.
    EXPECT_LT(elapsedMs, 5000);

    const qsizetype failure = log.indexOf(QStringLiteral("[Firebase init error] "));
    ASSERT_GE(failure, 0) << log.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(log.lines[failure].contains(QStringLiteral("invalid-options")));
    ASSERT_LT(failure + 1, log.lines.size());
    // Start-up logs runApp on the line right after the failure.
    EXPECT_EQ(log.lines[failure + 1], QStringLiteral("[STARTUP] Calling runApp..."));
    // The gate needs the default app, so building it fails, and that failure is logged too.
    EXPECT_EQ(root->gate(), nullptr);
    EXPECT_GT(log.indexOf(QStringLiteral("[FrameworkError] ")), failure);
}

TEST_F(AppStartupTest, AViewThatGoesDuringStartUpGetsNoRoot)
{
    auto *shortLived = new QWidget;
    // The widget deletes itself after 50 ms, within the 200 ms pause.
    QTimer::singleShot(50, shortLived, [shortLived] { delete shortLived; });
    QPointer<BrevantoApp> root = awaitTask(AppStartup::run(
        stack.messenger(), QPointer<QWidget>(shortLived), QStringLiteral(BREVANTO_FONTS_DIR),
        AppCloudStack::demoOptions(), AppStartupSettings{.cloudPause = milliseconds(200), .root = {.store = stack.store()}}));
    // The QPointer is null once the view is gone, so no root is returned, yet runApp is still
    // logged.
    EXPECT_TRUE(root.isNull());
    EXPECT_GE(log.indexOf(QStringLiteral("[STARTUP] Calling runApp...")), 0);
}
