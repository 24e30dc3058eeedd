/*
 * The name of a called method and its arguments, as MethodCodec encodes them.
 */
#pragma once

#include "method_error.h"

#include <QString>
#include <QVariant>

namespace engine {

struct MethodCall
{
    QString method;
    QVariant arguments;
};

} // namespace engine
