#pragma once

#include "modal_dialog.h"

#include <QCoroTask>

class QLabel;
class QPushButton;

// Asks a yes-or-no question before something is deleted or reset. "Cancel" answers no, the
// red confirming button answers yes, and every other way of closing the dialog (Escape, a
// click beside it, its page going away) also answers no. The focus starts on "Cancel", and
// Return confirms only when the user has moved the focus to the confirming button.
class ConfirmationDialog : public ModalDialog
{
    Q_OBJECT

public:
    ConfirmationDialog(const QString &title, const QString &text, const QString &confirmLabel,
                       QWidget *anchor);

    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *confirmButton() const { return _confirm; }
    QString text() const;

    // Opens the dialog over anchor's window and completes with true only for the confirming
    // button.
    static QCoro::Task<bool> ask(QWidget *anchor, const QString &title, const QString &text,
                                 const QString &confirmLabel);
    // The question asked before a form with edits is left, not opened yet: "Keep editing"
    // answers no, "Discard" yes.
    static ConfirmationDialog *discardQuestion(QWidget *anchor);

private:
    QPushButton *_cancel = nullptr;
    QPushButton *_confirm = nullptr;
    QLabel *_text = nullptr;
};
