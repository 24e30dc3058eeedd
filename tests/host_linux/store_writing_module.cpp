// An app module for the host tests of the data file: it writes a value of one mebibyte into the
// key-value store in the user's data folder, logs how that ended, and closes the window.

#include <app_module_context.h>
#include <key_value_store.h>

#include <QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

void logLine(const QString &text)
{
    std::printf("%s\n", qUtf8Printable(text));
    std::fflush(stdout);
}

QString outcome(const QString &reason)
{
    return reason.isEmpty() ? QStringLiteral("[StoreModule] written") : QStringLiteral("[StoreModule] refused: ") + reason;
}

// The host shows its window at the engine's first frame, which may come after the write.
void closeWhenShown(QPointer<QWidget> view)
{
    if (!view)
        return;
    if (view->window()->isVisible()) {
        view->window()->close();
        return;
    }
    QTimer::singleShot(20, view, [view] { closeWhenShown(view); });
}

QCoro::Task<> writeAndClose(std::shared_ptr<KeyValueStore> store, QString key, QPointer<QWidget> view)
{
    QString reason;
    try {
        co_await store->setString(std::move(key), QString(1024 * 1024, QLatin1Char('x')));
    } catch (const KeyValueStoreError &error) {
        reason = error.reason();
    }
    logLine(outcome(reason));
    closeWhenShown(view);
}

} // namespace

BREVANTO_APP_ENTRY_POINT void brevanto_app_main(const BrevantoEngineContext *context)
{
    new QLabel(QStringLiteral("Store module"), context->view);
    writeAndClose(std::make_shared<KeyValueStore>(), QStringLiteral("large"), QPointer<QWidget>(context->view));
}
