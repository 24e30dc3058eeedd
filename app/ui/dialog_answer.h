#pragma once

#include <QCoroTask>
#include <QObject>

#include <optional>

class ModalDialog;

// Waits for a modal dialog's answer without a nested event loop. A dialog that is destroyed
// before it answers (its page was taken down meanwhile) counts as rejected. The answer is
// handed over on a later turn of the event loop, so the waiting code never runs inside the
// destruction of the dialog or of its parent.
class DialogAnswer : public QObject
{
    Q_OBJECT

public:
    // The dialog must already be open; the result is ModalDialog::Accepted,
    // ModalDialog::Rejected or the code given to ModalDialog::done.
    static QCoro::Task<int> wait(ModalDialog *dialog);

Q_SIGNALS:
    void answered(int result);

private:
    explicit DialogAnswer(ModalDialog *dialog);
    void _settle(int result);

    std::optional<int> _result;
};
