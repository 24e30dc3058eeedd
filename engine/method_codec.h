#pragma once

#include "method_call.h"

#include <QVariant>

#include <optional>

namespace engine {

// The envelopes that carry method calls and their answers over a messenger. A call is a map
// {"method", "arguments"}; an answer is a one-item list [result] for success, a three-item list
// [code, message, details] for an error, and null for a method the receiver does not know.
// Event streams reuse the answer envelopes: [event], [code, message, details], and null for the
// end of the stream.
class MethodCodec
{
public:
    static QVariant encodeCall(const MethodCall &call);
    static std::optional<MethodCall> decodeCall(const QVariant &message);

    static QVariant encodeSuccess(const QVariant &result);
    static QVariant encodeError(const QString &code, const QString &message, const QVariant &details = {});
    static QVariant encodeNotImplemented();

    // Turns an answer into its result or its error; null becomes the error "unimplemented" and a
    // malformed answer the error "invalid-reply".
    struct Decoded
    {
        QVariant result;
        std::optional<MethodError> error;
    };
    static Decoded decodeReply(const QVariant &reply);
};

} // namespace engine
