#pragma once

#include <QCoroTask>
#include <QObject>

#include <optional>

class QDialog;

// Waits for a modal dialog's answer without a nested event loop. A dialog that is destroyed
// before it answers (its page was taken down meanwhile) counts as rejected. The answer is
// handed over on a later turn of the event loop, so the waiting code never runs inside the
// destruction of the dialog or of its parent.
class DialogAnswer : public QObject
{
    Q_OBJECT

public:
    // The dialog must already be open; the result is QDialog::Accepted, QDialog::Rejected or
    // the code given to QDialog::done.
    static QCoro::Task<int> wait(QDialog *dialog);

Q_SIGNALS:
    void answered(int result);

private:
    explicit DialogAnswer(QDialog *dialog);
    void _settle(int result);

    std::optional<int> _result;
};
