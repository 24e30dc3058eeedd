#pragma once

#include <messenger.h>

#include <QUrl>

#include <qcoro/qcorotask.h>

// The app module's side of the URL-launching plug-in ("brevanto/url_launcher"). Failures arrive
// as PlatformException ("invalid-argument", "portal-error").
class UrlLauncher
{
public:
    // Opens the URL with the desktop; true when the desktop took it.
    static QCoro::Task<bool> launchUrl(engine::Messenger *messenger, QUrl url);
};
