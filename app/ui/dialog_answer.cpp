/*
 * Turns a dialog's finished signal, or its destruction, into one answered signal delivered through
 * the event queue, which wait awaits as a coroutine.
 */
#include "dialog_answer.h"

#include "modal_dialog.h"

#include <QCoroSignal>

DialogAnswer::DialogAnswer(ModalDialog *dialog)
{
    connect(dialog, &ModalDialog::finished, this, &DialogAnswer::_settle);
    connect(dialog, &QObject::destroyed, this, [this] { _settle(ModalDialog::Rejected); });
}

void DialogAnswer::_settle(int result)
{
    // Only the first settlement counts, so a finished signal followed by the dialog's destruction
    // yields a single answer.
    if (_result)
        return;
    _result = result;
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT answered(*_result); }, Qt::QueuedConnection);
}

QCoro::Task<int> DialogAnswer::wait(ModalDialog *dialog)
{
    DialogAnswer answer(dialog);
    const int result = co_await qCoro(&answer, &DialogAnswer::answered);
    co_return result;
}
