/*
 * Builds and reads the call and answer envelopes as plain maps and lists. Decoding is strict about
 * types: a call must be a map holding a string method. An answer is told apart only by being null
 * or by the length of its list.
 */
#include "method_codec.h"

#include <QVariantList>
#include <QVariantMap>

namespace engine {

namespace {
const QString methodKey = QStringLiteral("method");
const QString argumentsKey = QStringLiteral("arguments");
} // namespace

QVariant MethodCodec::encodeCall(const MethodCall &call)
{
    return QVariantMap{{methodKey, call.method}, {argumentsKey, call.arguments}};
}

std::optional<MethodCall> MethodCodec::decodeCall(const QVariant &message)
{
    // Only an actual map is accepted, with no conversion from other types.
    if (message.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = message.toMap();
    const QVariant method = map.value(methodKey);
    if (method.typeId() != QMetaType::QString)
        return std::nullopt;
    // A call without arguments gets an invalid QVariant as its arguments.
    return MethodCall{.method = method.toString(), .arguments = map.value(argumentsKey)};
}

QVariant MethodCodec::encodeSuccess(const QVariant &result)
{
    return QVariantList{result};
}

QVariant MethodCodec::encodeError(const QString &code, const QString &message, const QVariant &details)
{
    return QVariantList{code, message, details};
}

// An invalid QVariant serves as the null envelope for both "not implemented" and end of stream.
QVariant MethodCodec::encodeNotImplemented()
{
    return {};
}

MethodCodec::Decoded MethodCodec::decodeReply(const QVariant &reply)
{
    if (!reply.isValid() || reply.typeId() == QMetaType::Nullptr)
        return {.result = {}, .error = MethodError{.code = QStringLiteral("unimplemented"), .message = QStringLiteral("The method is not implemented"), .details = {}}};
    // Anything that is not a list is treated as empty and so falls through to "invalid-reply".
    const QVariantList list = reply.typeId() == QMetaType::QVariantList ? reply.toList() : QVariantList{};
    // For example, [42] decodes to the result 42, and ["busy", "Try later", null] decodes to an
    // error with code "busy".
    if (list.size() == 1)
        return {.result = list.at(0), .error = std::nullopt};
    if (list.size() == 3)
        return {.result = {}, .error = MethodError{.code = list.at(0).toString(), .message = list.at(1).toString(), .details = list.at(2)}};
    // Lists of length zero, two or four and more all end up here.
    return {.result = {}, .error = MethodError{.code = QStringLiteral("invalid-reply"), .message = QStringLiteral("The answer has no known form"), .details = {}}};
}

} // namespace engine
