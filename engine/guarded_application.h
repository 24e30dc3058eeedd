#pragma once

#include <QApplication>

namespace engine {

// The host program's application object. An exception that escapes an event handler would
// otherwise unwind through Qt's event delivery and end the process; here it is caught at the
// delivery, reported through ToolkitErrorHook, and the event counts as not handled.
class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace engine
