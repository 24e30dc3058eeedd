#pragma once

#include "focus_return.h"

#include <QCoroTask>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class Card;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// A modal dialog drawn inside its window: a rounded, shadowed surface centred over a scrim
// that dims the whole window, never a window of its own. Every confirmation and small form
// of the app is one of these.
//
// While it is open:
// - the page behind takes no mouse input, and a click on the scrim rejects the dialog;
// - the keyboard stays inside it: Tab and Shift+Tab cycle through its controls, and the
//   page's shortcuts (such as Escape or Alt+Left for back) do not fire;
// - Escape rejects it; Return and Enter click a focused button, and anywhere else click the
//   default button, if one is set and enabled;
// - Escape and a click on the scrim first ask "Discard your changes?" while the dialog holds
//   edits (hasUnsavedEdits), and so does a close of the window (NavigationStack); its own
//   buttons close it without asking;
// - it opens centred and is centred again as the window resizes, never wider or taller than
//   the window; while its content grows or shrinks its top edge stays put. A body too tall
//   for the window scrolls, with the title and buttons kept in view.
//
// Building one: give it its anchor page and title, fill bodyLayout() with the content, add
// the buttons (left to right), and choose the default button and the first focus:
//
//     auto *dialog = new ModalDialog(page, tr("Add Subject"));
//     dialog->bodyLayout()->addWidget(nameField);
//     dialog->addButton(tr("Cancel"), ModalDialog::ButtonRole::Reject);
//     QPushButton *add = dialog->addButton(tr("Add"), ModalDialog::ButtonRole::Action);
//     connect(add, &QPushButton::clicked, dialog, [=] { ...; dialog->accept(); });
//     dialog->setDefaultButton(add);
//     dialog->setInitialFocus(nameField);
//     const int result = co_await dialog->exec();
//
// A closed dialog deletes itself on the next turn of the event loop, so read what it holds
// before it closes (in the button's handler) rather than after the wait. The dialog lives
// as long as its anchor page: when the page is destroyed, an open dialog is rejected and
// goes too.
class ModalDialog : public QWidget
{
    Q_OBJECT

public:
    enum DialogCode
    {
        Rejected = 0,
        Accepted = 1
    };

    enum class ButtonRole
    {
        Reject, // closes the dialog with Rejected
        Accept, // closes the dialog with Accepted
        Action  // does nothing by itself; the caller connects its clicked signal
    };

    // anchor is the page that opens the dialog; the dialog is placed over anchor's window.
    explicit ModalDialog(QWidget *anchor, const QString &title = {});
    ~ModalDialog() override;

    QString title() const;
    void setTitle(const QString &title);

    // Where the content goes, between the title and the buttons.
    QVBoxLayout *bodyLayout() const { return _bodyLayout; }

    // A text button at the right end of the button row.
    QPushButton *addButton(const QString &text, ButtonRole role);
    // The button that Return and Enter click when no button has the focus; null for none.
    // Confirmations set none, so that a stray Return never confirms a deletion.
    void setDefaultButton(QPushButton *button);
    QPushButton *defaultButton() const { return _defaultButton; }
    // The widget focused when the dialog opens: the safe button of a confirmation, the first
    // field of a form. Without one, the first control of the dialog takes the focus.
    void setInitialFocus(QWidget *widget);

    // Shows the dialog over its window and moves the keyboard focus into it.
    void open();
    bool isOpen() const { return _open; }
    // Closes the dialog with the given result; does nothing when it is not open.
    void done(int result);
    void accept() { done(Accepted); }
    void reject() { done(Rejected); }
    // The result of the last close; Rejected until then.
    int result() const { return _result; }

    // Opens the dialog if it is not open yet and completes with its result once it has
    // closed, without a nested event loop. A dialog destroyed while open answers Rejected.
    // The result arrives on a later turn of the event loop, when the dialog may be gone.
    QCoro::Task<int> exec();

    // The dialog's surface, in the dialog's coordinates.
    QRect surfaceGeometry() const;

    // Whether closing the dialog now would throw away something the user entered; none here.
    virtual bool hasUnsavedEdits() const { return false; }

    // The open dialogs over window, the one on top last.
    static QList<ModalDialog *> openDialogs(const QWidget *window);

Q_SIGNALS:
    void finished(int result);
    void accepted();
    void rejected();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void _place();
    // Escape, a click beside the surface: rejects, after asking when there are edits.
    void _dismiss();
    // The controls that Tab visits, in focus-chain order.
    QList<QWidget *> _focusableControls() const;
    bool _isTopDialog() const;
    void _keepFocusInside(QWidget *now);

    QPointer<QWidget> _host;
    QPointer<QWidget> _anchor;
    Card *_surface = nullptr;
    QLabel *_title = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_body = nullptr;
    QVBoxLayout *_bodyLayout = nullptr;
    QHBoxLayout *_buttons = nullptr;
    QPointer<QPushButton> _defaultButton;
    QPointer<QWidget> _initialFocus;
    // Where the focus was before the dialog opened; it goes back there when it closes.
    FocusReturn _focusBefore;
    bool _open = false;
    bool _pressedOnScrim = false;
    // Where the surface's top edge was put, and in a window of which size; -1 before that.
    int _placedTop = -1;
    QSize _placedIn;
    QPointer<ModalDialog> _discardQuestion;
    int _result = Rejected;
};
