#pragma once

class QAbstractButton;
class QKeyEvent;
class QObject;
class QWidget;

// Return and Enter inside a form, as desktop users expect them: a focused button activates
// itself, and anywhere else (a line edit, a spin box, a closed combo box, which all let the key
// through) the key triggers the form's main action, as that button's click would.
namespace ReturnKey {

// Lets Return and Enter pressed anywhere inside scope trigger mainAction; a disabled or
// hidden mainAction does nothing. Calling it again replaces the action; null removes it.
void setMainAction(QWidget *scope, QAbstractButton *mainAction);

// The same rule for a widget that handles its own keys: true when event was a Return or
// Enter that it used. mainAction may be null.
bool handle(QKeyEvent *event, QWidget *scope, QAbstractButton *mainAction);

// The rule for a button: true when event is a Return or Enter sent to receiver, a push or tool
// button with the focus, which has clicked itself (once, however long the key is held).
bool clickFocusedButton(QKeyEvent *event, QObject *receiver);

} // namespace ReturnKey
