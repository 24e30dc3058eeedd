#include "app_startup.h"

#include "app_log.h"
#include "error_hooks.h"
#include "unawaited.h"

#include <app_theme.h>
#include <firebase_app.h>
#include <firebase_auth.h>
#include <firestore.h>
#include <platform_binding.h>

#include <QApplication>
#include <QCoroTimer>

#include <exception>

namespace {

// GCC 12 cannot compile QStringLiteral inside a coroutine body, so the texts are made here.
void logBindingDone()
{
    AppLog::write(QStringLiteral("[STARTUP] UI binding done"));
}

void logCallingRunApp()
{
    AppLog::write(QStringLiteral("[STARTUP] Calling runApp..."));
}

void logInitError(const std::exception_ptr &error)
{
    AppLog::write(QStringLiteral("[Firebase init error] ") + ErrorHooks::describe(error) + QLatin1Char('\n') +
                  ErrorHooks::stackTrace());
}

void bindUi(const QString &fontsDir)
{
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        AppTheme::apply(*application, fontsDir);
}

BrevantoApp *makeRoot(engine::Messenger *messenger, std::shared_ptr<FirebaseAuth> auth,
                      BrevantoAppSettings settings, QWidget *view)
{
    auto *root = new BrevantoApp(messenger, std::move(auth), std::move(settings), view);
    root->setGeometry(view->rect());
    root->show();
    return root;
}

// Called by the engine across the module boundary, where no exception may pass.
void reportToolkitError(const char *text, void * /*userData*/) noexcept
{
    try {
        ErrorHooks::reportFrameworkError(text ? QString::fromUtf8(text) : QString());
    } catch (...) {
    }
}

} // namespace

bool AppStartup::registerToolkitErrorHandler(const BrevantoEngineContext &context)
{
    if (!BREVANTO_ENGINE_CONTEXT_HAS(&context, setToolkitErrorHandler) || !context.setToolkitErrorHandler)
        return false;
    context.setToolkitErrorHandler(&reportToolkitError, nullptr);
    return true;
}

void AppStartup::start(engine::Messenger *messenger, QWidget *view, QString fontsDir, FirebaseAppOptions options,
                       AppStartupSettings settings)
{
    unawaited(run(messenger, QPointer<QWidget>(view), std::move(fontsDir), std::move(options), std::move(settings)));
}

QCoro::Task<QPointer<BrevantoApp>> AppStartup::run(engine::Messenger *messenger, QPointer<QWidget> view,
                                                   QString fontsDir, FirebaseAppOptions options,
                                                   AppStartupSettings settings)
{
    bindUi(fontsDir);
    PlatformBinding::bind(messenger, view);
    logBindingDone();
    ErrorHooks::install();

    std::shared_ptr<FirebaseAuth> auth = co_await initializeCloud(messenger, std::move(options), settings.cloudPause);

    logCallingRunApp();
    if (!view)
        co_return QPointer<BrevantoApp>();
    co_return QPointer<BrevantoApp>(makeRoot(messenger, std::move(auth), std::move(settings.root), view));
}

QCoro::Task<std::shared_ptr<FirebaseAuth>> AppStartup::initializeCloud(engine::Messenger *messenger,
                                                                       FirebaseAppOptions options,
                                                                       std::chrono::milliseconds pause)
{
    try {
        const QStringList apps = co_await FirebaseApp::apps(messenger);
        // Only the default app serves the app's authentication and store, so only its presence
        // makes a second initialisation unnecessary.
        if (!apps.contains(FirebaseApp::defaultAppName()))
            co_await FirebaseApp::initializeApp(messenger, std::move(options));
        auto auth = std::make_shared<FirebaseAuth>(messenger);
        // Read for its side: the instance starts following the kept sign-in at once.
        (void)auth->currentUser();
        (void)Firestore::instance(messenger);
        // A coarse timer, QCoro::sleepFor's kind, may end up to 5 % early; the pause is a
        // minimum that the cloud instances get to settle.
        QTimer settle;
        settle.setTimerType(Qt::PreciseTimer);
        settle.setSingleShot(true);
        settle.start(pause);
        co_await settle;
        co_return auth;
    } catch (...) {
        logInitError(std::current_exception());
    }
    co_return std::shared_ptr<FirebaseAuth>();
}
