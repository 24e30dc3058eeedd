/*
 * Builds the yes-or-no dialog on ModalDialog: an optional wrapped secondary text in the body, a
 * Cancel button that rejects and a danger-accented confirming button that accepts. ask runs a new
 * dialog to completion and turns its result code into a bool. discardQuestion only builds a preset
 * variant and leaves opening it to the caller.
 */
#include "confirmation_dialog.h"

#include "style.h"
#include "wrapped_label.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ConfirmationDialog::ConfirmationDialog(const QString &title, const QString &text,
                                       const QString &confirmLabel, QWidget *anchor)
    : ModalDialog(anchor, title)
{
    // The text often names what it is about, and a name may be one word wider than the window.
    _text = new WrappedLabel(text);
    _text->setObjectName(QStringLiteral("dialogText"));
    // An empty text hides the label, so a question with only a title leaves no blank row in the
    // body.
    _text->setVisible(!text.isEmpty());
    Style::setTextStyle(_text, Style::TextStyle::Secondary);
    bodyLayout()->addWidget(_text);

    _cancel = addButton(tr("Cancel"), ButtonRole::Reject);
    _confirm = addButton(confirmLabel, ButtonRole::Accept);
    // The confirming button gets the danger accent, which makes it the red button.
    Style::setAccent(_confirm, theme::Accent::Danger);
    // No default button: a stray Return must not confirm a deletion.
    setInitialFocus(_cancel);
}

QString ConfirmationDialog::text() const
{
    return _text->text();
}

QCoro::Task<bool> ConfirmationDialog::ask(QWidget *anchor, const QString &title,
                                          const QString &text, const QString &confirmLabel)
{
    auto *dialog = new ConfirmationDialog(title, text, confirmLabel, anchor);
    const int result = co_await dialog->exec();
    // Any result other than Accepted counts as no, including a dialog closed by other means.
    co_return result == ModalDialog::Accepted;
}

ConfirmationDialog *ConfirmationDialog::discardQuestion(QWidget *anchor)
{
    // Passes an empty text, so this question shows only its title and its two buttons.
    auto *dialog = new ConfirmationDialog(QStringLiteral("Discard your changes?"), QString(),
                                          QStringLiteral("Discard"), anchor);
    dialog->setObjectName(QStringLiteral("discardQuestion"));
    // Replaces the Cancel caption set by the constructor. The button keeps its reject role.
    dialog->_cancel->setText(QStringLiteral("Keep editing"));
    return dialog;
}
