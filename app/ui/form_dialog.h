#pragma once

#include "modal_dialog.h"
#include "theme.h"

#include <QCoroTask>
#include <QPointer>

class TextField;

// An add or edit form in a modal dialog: a name field, focused when the dialog opens, the
// form's own controls under it, "Cancel" and the save button ("Add" when adding, "Update"
// when editing). Return saves, Escape and a click beside the dialog cancel (asking first when
// the form was changed). A name that is blank once trimmed refuses the save silently, leaving
// the dialog open.
//
// The dialog does not know what saving means: it asks with saveRequested, and the owner runs
// closeAfter with its own operation, which closes the dialog once that operation has finished
// and leaves it open when the operation fails.
class FormDialog : public ModalDialog
{
    Q_OBJECT

public:
    struct Texts
    {
        QString title;
        QString nameLabel;
        char16_t nameIcon = 0; // none when 0
        QString saveLabel;
    };

    FormDialog(QWidget *anchor, theme::Accent accent, const Texts &texts);

    TextField *nameField() const { return _name; }
    QString name() const;
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *saveButton() const { return _save; }
    bool isSaving() const { return _saving; }

    // The name differs from the one the dialog opened with; a form with more fields adds its
    // own.
    bool hasUnsavedEdits() const override;

    // Waits for save, then closes the dialog if it is still open. A failed save fails the
    // task and leaves the dialog open.
    static QCoro::Task<> closeAfter(QPointer<FormDialog> dialog, QCoro::Task<> save);

protected:
    void showEvent(QShowEvent *event) override;

Q_SIGNALS:
    // The save button (or Return) with a name that is not blank; name is trimmed. Not asked
    // again while a save runs.
    void saveRequested(const QString &name);

private:
    void _requestSave();

    TextField *_name = nullptr;
    QPushButton *_cancel = nullptr;
    QPushButton *_save = nullptr;
    bool _saving = false;
    QString _openedName;
    bool _opened = false;
};
