#include "collect_engine_arguments.h"

#include <QStringDecoder>

namespace {

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

QByteArrayList CollectEngineArguments(int argc, const char *const *argv)
{
    QByteArrayList arguments;
    for (int index = 1; index < argc; ++index) {
        const QByteArray bytes(argv[index]);
        arguments.append(isValidUtf8(bytes) ? bytes : QByteArray());
    }
    return arguments;
}
