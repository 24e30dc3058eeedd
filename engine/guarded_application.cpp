/*
 * Wraps every event delivery in a try block so that exceptions from handlers are reported instead
 * of unwinding through Qt.
 */
#include "guarded_application.h"

#include "toolkit_error_hook.h"

#include <exception>

namespace engine {

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &exception) {
        ToolkitErrorHook::report(QString::fromUtf8(exception.what()));
    } catch (...) {
        ToolkitErrorHook::report(QStringLiteral("an exception that is not a std::exception"));
    }
    // Reached only after an exception; the event is reported as not handled.
    return false;
}

} // namespace engine
