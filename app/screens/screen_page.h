#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>

// The text of a failure, for a message or a log line.
QString describeError(const std::exception_ptr &error);

// Asks the red-buttoned confirmation over anchor and runs act only on a yes; every other way
// of closing the question does nothing.
QCoro::Task<> actWhenConfirmed(QPointer<QWidget> anchor, QString title, QString text,
                               QString confirmLabel, std::function<QCoro::Task<>()> act);

// A page of the app that starts work nobody waits for (a save, a delete after a
// confirmation). Such work must not lose its failure: while the page exists the failure goes
// out through uncaughtError, which the root hands to the app's handler of uncaught
// asynchronous errors; without a listener, or once the page is gone, it is logged.
class ScreenPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

Q_SIGNALS:
    void uncaughtError(std::exception_ptr error);

protected:
    // what names the work in the log line.
    void runUnawaited(QCoro::Task<> task, const char *what);

private:
    void _reportUncaught(const std::exception_ptr &error, const char *what);
};
