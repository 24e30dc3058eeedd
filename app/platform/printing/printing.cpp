#include "printing.h"

#include "channel_call.h"
#include "method_channel.h"

#include <QVariantMap>

namespace {

// GCC 12 cannot compile QStringLiteral inside a coroutine body, so the texts are built here.
engine::MethodChannel printingChannel(engine::Messenger *messenger)
{
    return engine::MethodChannel(messenger, QStringLiteral("brevanto/printing"));
}

QString layoutPdfMethod()
{
    return QStringLiteral("layoutPdf");
}

QVariantMap layoutPdfArguments(const QByteArray &document, const QString &name, QSizeF format)
{
    return {{QStringLiteral("document"), document},
            {QStringLiteral("name"), name},
            {QStringLiteral("format"),
             QVariantMap{{QStringLiteral("width"), format.width()}, {QStringLiteral("height"), format.height()}}}};
}

// The plug-in answers a print to a file with the file's path.
PrintOutcome outcome(const QVariant &answer)
{
    if (answer.typeId() == QMetaType::QString)
        return PrintOutcome{true, answer.toString()};
    return PrintOutcome{answer.toBool(), QString()};
}

} // namespace

QCoro::Task<PrintOutcome> Printing::layoutPdf(engine::Messenger *messenger, QByteArray document, QString name, QSizeF format)
{
    engine::MethodChannel channel = printingChannel(messenger);
    const QVariant answer = co_await callMethod(channel, layoutPdfMethod(), layoutPdfArguments(document, name, format));
    co_return outcome(answer);
}
