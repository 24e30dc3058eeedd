/*
 * Turns the program's raw arguments into UTF-8 byte arrays and replaces any argument that is not
 * valid UTF-8 with an empty one.
 */
#include "collect_engine_arguments.h"

#include <engine_arguments.h>

#include <QStringDecoder>

namespace {

bool isValidUtf8(const QByteArray &bytes)
{
    // Stateless, so each argument is judged on its own; hasError reports any invalid sequence
    // after decoding.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

QByteArrayList CollectEngineArguments(int argc, const char *const *argv)
{
    return host::argumentsAfterProgramName<QByteArrayList>(argc, argv, [](const char *argument) {
        const QByteArray bytes(argument);
        return isValidUtf8(bytes) ? bytes : QByteArray();
    });
}
