#pragma once

#include "brevanto_app.h"

#include <app_module_context.h>
#include <firebase_app_options.h>

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>

namespace engine {
class Messenger;
}

struct AppStartupSettings
{
    // The pause after the cloud initialisation, before the root is built.
    std::chrono::milliseconds cloudPause{800};
    BrevantoAppSettings root;
};

// The app module's start-up: the look and the error hooks, the default cloud app, then the root
// in the engine's view.
class AppStartup
{
public:
    // Runs the whole sequence without waiting for it; an error that escapes it reaches the
    // uncaught-error hook.
    static void start(engine::Messenger *messenger, QWidget *view, QString fontsDir, FirebaseAppOptions options,
                      AppStartupSettings settings = {});

    // Makes ErrorHooks::reportFrameworkError the engine's reporter of exceptions that escape
    // event handling. False when the engine is too old to offer that, which changes nothing else.
    static bool registerToolkitErrorHandler(const BrevantoEngineContext &context);

    // The sequence itself. Answers the root, or null when the view went away meanwhile.
    static QCoro::Task<QPointer<BrevantoApp>> run(engine::Messenger *messenger, QPointer<QWidget> view,
                                                  QString fontsDir, FirebaseAppOptions options,
                                                  AppStartupSettings settings);

private:
    // Initialises the default cloud app unless it exists, and answers its authentication, or null
    // when the initialisation failed (which is logged).
    static QCoro::Task<std::shared_ptr<FirebaseAuth>> initializeCloud(engine::Messenger *messenger,
                                                                      FirebaseAppOptions options,
                                                                      std::chrono::milliseconds pause);
};
