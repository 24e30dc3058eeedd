#pragma once

#include <messenger.h>

#include <QPointer>
#include <QWidget>

// The engine's messenger and view as the app's start-up received them, for the services whose
// operations the screens call without handing either over (printing, exporting). Bound once on
// the UI thread before the first screen is shown.
class PlatformBinding
{
public:
    PlatformBinding() = delete;

    static void bind(engine::Messenger *messenger, QWidget *view);

    // Throw PlatformException "no-binding" when nothing was bound.
    static engine::Messenger *messenger();
    // The top-level window that holds the engine's view (the view itself when it has none).
    static QWidget *mainWindow();

private:
    static inline QPointer<engine::Messenger> s_messenger;
    static inline QPointer<QWidget> s_view;
};
