// An app module that registers a toolkit-error handler through the engine context and puts a
// widget into the view whose key handler throws. The handler keeps the last text it was given in
// the view's property "lastToolkitError", where a test can read it.

#include <app_module_context.h>

#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

#include <stdexcept>

namespace {

class ThrowingRoot : public QWidget
{
public:
    explicit ThrowingRoot(QWidget *view) : QWidget(view) { setObjectName(QStringLiteral("throwingRoot")); }

protected:
    void keyPressEvent(QKeyEvent *) override { throw std::runtime_error("the module's key handler failed"); }
};

void keepError(const char *text, void *userData) noexcept
{
    static_cast<QWidget *>(userData)->setProperty("lastToolkitError", QString::fromUtf8(text));
}

} // namespace

BREVANTO_APP_ENTRY_POINT void brevanto_app_main(const BrevantoEngineContext *context)
{
    if (BREVANTO_ENGINE_CONTEXT_HAS(context, setToolkitErrorHandler) && context->setToolkitErrorHandler)
        context->setToolkitErrorHandler(&keepError, context->view);
    (new ThrowingRoot(context->view))->show();
}
