#include "dialog_answer.h"

#include <QCoroSignal>
#include <QDialog>

DialogAnswer::DialogAnswer(QDialog *dialog)
{
    connect(dialog, &QDialog::finished, this, &DialogAnswer::_settle);
    connect(dialog, &QObject::destroyed, this, [this] { _settle(QDialog::Rejected); });
}

void DialogAnswer::_settle(int result)
{
    if (_result)
        return;
    _result = result;
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT answered(*_result); }, Qt::QueuedConnection);
}

QCoro::Task<int> DialogAnswer::wait(QDialog *dialog)
{
    DialogAnswer answer(dialog);
    const int result = co_await qCoro(&answer, &DialogAnswer::answered);
    co_return result;
}
