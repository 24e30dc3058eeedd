/*
 * Sends the share and open-folder requests over a method channel made for each call. It builds the
 * argument maps outside the coroutines and turns the share answer into a Status.
 */
#include "share.h"

#include "channel_call.h"
#include "method_channel.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

// GCC 12 cannot compile QStringLiteral inside a coroutine body, so the texts are built here.
engine::MethodChannel shareChannel(engine::Messenger *messenger)
{
    return engine::MethodChannel(messenger, QStringLiteral("brevanto/share"));
}

QString shareFilesMethod()
{
    return QStringLiteral("shareFiles");
}

QVariantMap shareFilesArguments(const QList<SharedFile> &files, const QString &subject)
{
    // Paths and MIME types go as two parallel lists, so index i of each list describes the same
    // file.
    QVariantList paths;
    QVariantList mimeTypes;
    for (const SharedFile &file : files) {
        paths.append(file.path);
        mimeTypes.append(file.mimeType);
    }
    return {{QStringLiteral("paths"), paths},
            {QStringLiteral("mimeTypes"), mimeTypes},
            {QStringLiteral("subject"), subject}};
}

QString openFolderMethod()
{
    return QStringLiteral("openFolder");
}

QVariantMap openFolderArguments(const QString &filePath)
{
    return {{QStringLiteral("path"), filePath}};
}

Share::Status status(const QVariant &answer)
{
    // Only the exact text "dismissed" means Dismissed; any other answer, including none, counts as
    // Success.
    return answer.toString() == QLatin1String("dismissed") ? Share::Status::Dismissed : Share::Status::Success;
}

} // namespace

QCoro::Task<Share::Status> Share::shareFiles(engine::Messenger *messenger, QList<SharedFile> files, QString subject)
{
    // The channel is a local in the coroutine frame, so it lives until the call's answer arrives.
    engine::MethodChannel channel = shareChannel(messenger);
    const QVariant answer = co_await callMethod(channel, shareFilesMethod(), shareFilesArguments(files, subject));
    co_return status(answer);
}

QCoro::Task<> Share::openFolder(engine::Messenger *messenger, QString filePath)
{
    engine::MethodChannel channel = shareChannel(messenger);
    // The answer is ignored; failure shows only as an exception from the call.
    co_await callMethod(channel, openFolderMethod(), openFolderArguments(filePath));
}
