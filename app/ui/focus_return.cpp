#include "focus_return.h"

#include <QApplication>

#include <algorithm>

namespace {

// Shown inside scope, or about to be: a widget just added to the layout of a shown parent is
// shown by that layout on the next turn of the event loop, and a part made anew is exactly
// where the focus must go back to.
bool showsInside(const QWidget *widget, const QWidget *scope)
{
    for (const QWidget *w = widget; w && w != scope; w = w->parentWidget()) {
        if (w->isWindow() || (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            return false;
    }
    return true;
}

bool canTakeFocus(const QWidget *widget, const QWidget *scope)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
           showsInside(widget, scope) && !widget->focusProxy();
}

} // namespace

FocusReturn FocusReturn::capture(QWidget *scope)
{
    if (!scope)
        return {};
    // While another window is active, the window still knows which of its controls has the
    // focus; a part made anew meanwhile gives it back there just the same.
    QWidget *focused = QApplication::focusWidget();
    if (!focused || focused->window() != scope->window())
        focused = scope->window()->focusWidget();
    return of(focused, scope);
}

FocusReturn FocusReturn::of(QWidget *focused, QWidget *scope)
{
    FocusReturn noted;
    if (!scope || !focused || !scope->isAncestorOf(focused))
        return noted;
    noted._scope = scope;
    noted._widget = focused;
    noted._name = focused->objectName();
    noted._type = focused->metaObject()->className();
    noted._place = std::max<qsizetype>(0, noted._alike().indexOf(focused));
    return noted;
}

QList<QWidget *> FocusReturn::_alike() const
{
    QList<QWidget *> found;
    for (QWidget *widget : _scope->findChildren<QWidget *>()) {
        if (widget->objectName() == _name && widget->metaObject()->className() == _type &&
            (widget == _widget || canTakeFocus(widget, _scope)))
            found << widget;
    }
    return found;
}

bool FocusReturn::restore() const
{
    if (isEmpty())
        return false;
    QWidget *target = nullptr;
    if (_widget && _scope->isAncestorOf(_widget) && canTakeFocus(_widget, _scope)) {
        target = _widget;
    } else {
        QList<QWidget *> alike = _alike();
        alike.removeAll(_widget.data());
        if (!alike.isEmpty())
            target = alike.at(std::min(_place, alike.size() - 1));
    }
    if (!target) {
        for (QWidget *widget = _scope->nextInFocusChain(); widget && widget != _scope.data();
             widget = widget->nextInFocusChain()) {
            if (_scope->isAncestorOf(widget) && canTakeFocus(widget, _scope)) {
                target = widget;
                break;
            }
        }
    }
    if (!target)
        return false;
    // A control made anew is shown by its layout only on the next turn, and the focus does
    // not stay on a hidden widget: it is shown now, as its layout would show it.
    QList<QWidget *> hidden;
    for (QWidget *w = target; w && w != _scope.data(); w = w->parentWidget())
        hidden.prepend(w);
    for (QWidget *w : std::as_const(hidden))
        if (w->isHidden())
            w->show();
    target->setFocus(Qt::OtherFocusReason);
    return true;
}
