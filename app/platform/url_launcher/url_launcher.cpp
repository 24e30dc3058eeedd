#include "url_launcher.h"

#include "channel_call.h"
#include "method_channel.h"

#include <QVariantMap>

namespace {

// GCC 12 cannot compile QStringLiteral inside a coroutine body, so the texts are built here.
engine::MethodChannel launcherChannel(engine::Messenger *messenger)
{
    return engine::MethodChannel(messenger, QStringLiteral("brevanto/url_launcher"));
}

QString launchMethod()
{
    return QStringLiteral("launch");
}

QVariantMap launchArguments(const QUrl &url)
{
    return {{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}};
}

} // namespace

QCoro::Task<bool> UrlLauncher::launchUrl(engine::Messenger *messenger, QUrl url)
{
    engine::MethodChannel channel = launcherChannel(messenger);
    const QVariant answer = co_await callMethod(channel, launchMethod(), launchArguments(url));
    co_return answer.toBool();
}
