#pragma once

#include "method_channel.h"
#include "platform_exception.h"

#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

// Calls a plug-in method and waits for its answer. The channel only needs to live until the call
// has been sent; the answer resumes the caller on the messenger's thread. An error answer is
// thrown as PlatformException (a method the plug-in does not know has the code "unimplemented").
QCoro::Task<QVariant> callMethod(engine::MethodChannel &channel, const QString &method, const QVariant &arguments = {});
