// The app module's entry point, which the engine runs once on the UI thread.

#include "app_startup.h"
#include "cloud_options.h"

#include <app_module_context.h>

#include <QDir>
#include <QString>

BREVANTO_APP_ENTRY_POINT void brevanto_app_main(const BrevantoEngineContext *context)
{
    if (!context || !context->messenger || !context->view)
        return;
    AppStartup::registerToolkitErrorHandler(*context);
    // The command line that the host passes on is not read: the app takes no arguments.
    const QString assets = context->assetsPath ? QString::fromUtf8(context->assetsPath) : QString();
    AppStartup::start(context->messenger, context->view, QDir(assets).filePath(QStringLiteral("fonts")),
                      cloudOptions());
}
