/*
 * Builds a modal form with a single name field, a Cancel button and a filled save button, in the
 * accent of the page that opens it. The field's text at first show is kept, so later edits can be
 * told apart. Clicking save emits saveRequested with the trimmed name instead of closing.
 * closeAfter then runs the owner's save and accepts the dialog only when that save completes
 * without an exception.
 */
#include "form_dialog.h"

#include "style.h"
#include "text_field.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <utility>

FormDialog::FormDialog(QWidget *anchor, theme::Accent accent, const Texts &texts)
    : ModalDialog(anchor, texts.title)
{
    setObjectName(QStringLiteral("formDialog"));
    // The dialog hangs on the window, not on the page, so it takes the page's accent itself.
    Style::setAccent(this, accent);

    _name = new TextField(texts.nameLabel, texts.nameIcon, QStringLiteral("nameField"));
    _name->setAccentColor(theme::color(theme::accentColor(accent)));
    bodyLayout()->addWidget(_name);

    _cancel = addButton(tr("Cancel"), ButtonRole::Reject);
    _cancel->setObjectName(QStringLiteral("cancelButton"));
    _save = addButton(texts.saveLabel, ButtonRole::Action);
    _save->setObjectName(QStringLiteral("saveButton"));
    Style::setButtonKind(_save, Style::ButtonKind::Filled);
    connect(_save, &QPushButton::clicked, this, &FormDialog::_requestSave);
    // Return in the field triggers the save button, which asks the owner to save instead of
    // closing.
    setDefaultButton(_save);
    setInitialFocus(_name->lineEdit());
}

void FormDialog::showEvent(QShowEvent *event)
{
    ModalDialog::showEvent(event);
    // The owner fills the form between making the dialog and opening it.
    if (!_opened) {
        _opened = true;
        _openedName = _name->text();
    }
}

bool FormDialog::hasUnsavedEdits() const
{
    // Compares the untrimmed text, so added spaces count as an edit. Before the first show, there
    // are never unsaved edits.
    return _opened && _name->text() != _openedName;
}

QString FormDialog::name() const
{
    return _name->text().trimmed();
}

void FormDialog::_requestSave()
{
    const QString trimmed = name();
    // An empty name, a save in progress, or a dialog that is not open ignores the request.
    if (trimmed.isEmpty() || _saving || !isOpen())
        return;
    Q_EMIT saveRequested(trimmed);
}

// Holds the dialog through a QPointer, because it may be destroyed while the save is awaited.
QCoro::Task<> FormDialog::closeAfter(QPointer<FormDialog> dialog, QCoro::Task<> save)
{
    if (dialog)
        dialog->_saving = true;
    std::exception_ptr failure;
    try {
        co_await std::move(save);
    } catch (...) {
        failure = std::current_exception();
    }
    if (dialog) {
        dialog->_saving = false;
        // A failed save leaves the dialog open with its edits. The failure then reaches the caller
        // after _saving is cleared.
        if (!failure)
            dialog->accept();
    }
    if (failure)
        std::rethrow_exception(failure);
}
