/*
 * Keeps the bound messenger and view in static QPointers and hands them out, throwing
 * PlatformException "no-binding" while either one is unset.
 */
#include "platform_binding.h"

#include <platform_exception.h>

namespace {

PlatformException notBound(const char *what)
{
    return PlatformException(QStringLiteral("no-binding"),
                             QStringLiteral("No engine %1 is bound to the app").arg(QLatin1String(what)));
}

} // namespace

void PlatformBinding::bind(engine::Messenger *messenger, QWidget *view)
{
    // A QPointer becomes null when its object is destroyed, so asking after the messenger or view
    // is gone throws rather than returning a dangling pointer.
    s_messenger = messenger;
    s_view = view;
}

engine::Messenger *PlatformBinding::messenger()
{
    if (!s_messenger)
        throw notBound("messenger");
    return s_messenger;
}

QWidget *PlatformBinding::mainWindow()
{
    if (!s_view)
        throw notBound("view");
    return s_view->window();
}
