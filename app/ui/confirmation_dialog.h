#pragma once

#include <QCoroTask>
#include <QDialog>

class QLabel;
class QPushButton;

// Asks a yes-or-no question before something is deleted or reset. "Cancel" answers no, the
// red confirming button answers yes, and every other way of closing the dialog (Escape, the
// window's close button, its page going away) also answers no.
class ConfirmationDialog : public QDialog
{
    Q_OBJECT

public:
    ConfirmationDialog(const QString &title, const QString &text, const QString &confirmLabel,
                       QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *confirmButton() const { return _confirm; }
    QString text() const;

    // Opens the dialog over parent and completes with true only for the confirming button.
    static QCoro::Task<bool> ask(QWidget *parent, const QString &title, const QString &text,
                                 const QString &confirmLabel);

private:
    QPushButton *_cancel = nullptr;
    QPushButton *_confirm = nullptr;
    QLabel *_text = nullptr;
};
