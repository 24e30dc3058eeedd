#pragma once

#include "firebase_app_options.h"
#include "messenger.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

// The app module's side of the cloud app core. Failures arrive as PlatformException
// (incomplete options: "invalid-options").
class FirebaseApp
{
public:
    static QString defaultAppName() { return QStringLiteral("[DEFAULT]"); }

    // Initialises the default app.
    static QCoro::Task<void> initializeApp(engine::Messenger *messenger, FirebaseAppOptions options);
    static QCoro::Task<void> initializeApp(engine::Messenger *messenger, QString name, FirebaseAppOptions options);
    // The names of the apps initialised so far.
    static QCoro::Task<QStringList> apps(engine::Messenger *messenger);
};
