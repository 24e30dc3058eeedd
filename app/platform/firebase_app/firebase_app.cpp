/*
 * Sends the app-core calls over a method channel built for each call on the given messenger.
 * initializeApp passes the app name with the options map. apps returns the names listed in the
 * answer. Plug-in errors arrive through callMethod as PlatformException, and an apps answer that
 * is not a list throws "invalid-reply".
 */
#include "firebase_app.h"

#include "channel_call.h"
#include "method_channel.h"

#include <QVariantList>

namespace {

// GCC 12 cannot compile QStringLiteral inside a coroutine body, so the texts are built here.
engine::MethodChannel coreChannel(engine::Messenger *messenger)
{
    return engine::MethodChannel(messenger, QStringLiteral("brevanto/firebase_core"));
}

QVariantMap initializeAppArguments(const QString &name, const FirebaseAppOptions &options)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("options"), options.toMap()}};
}

QString method(const char *name)
{
    return QString::fromLatin1(name);
}

PlatformException invalidAppList()
{
    return PlatformException(QStringLiteral("invalid-reply"), QStringLiteral("The app list is not a list"));
}

} // namespace

QCoro::Task<void> FirebaseApp::initializeApp(engine::Messenger *messenger, FirebaseAppOptions options)
{
    // Delegates to the named form with defaultAppName().
    co_await initializeApp(messenger, defaultAppName(), std::move(options));
}

QCoro::Task<void> FirebaseApp::initializeApp(engine::Messenger *messenger, QString name, FirebaseAppOptions options)
{
    engine::MethodChannel channel = coreChannel(messenger);
    co_await callMethod(channel, method("initializeApp"), initializeAppArguments(name, options));
}

QCoro::Task<QStringList> FirebaseApp::apps(engine::Messenger *messenger)
{
    engine::MethodChannel channel = coreChannel(messenger);
    const QVariant answer = co_await callMethod(channel, method("apps"));
    // Only a real QVariantList is accepted; any other answer type throws before the loop runs.
    if (answer.typeId() != QMetaType::QVariantList)
        throw invalidAppList();
    QStringList names;
    // Items are converted with toString() without a type check of their own.
    for (const QVariant &name : answer.toList())
        names.append(name.toString());
    co_return names;
}
