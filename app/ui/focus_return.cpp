#include "focus_return.h"

#include <QApplication>

#include <algorithm>

namespace {

bool canTakeFocus(const QWidget *widget, const QWidget *scope)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
           widget->isVisibleTo(scope) && !widget->focusProxy();
}

} // namespace

FocusReturn FocusReturn::capture(QWidget *scope)
{
    FocusReturn noted;
    QWidget *focused = QApplication::focusWidget();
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
    target->setFocus(Qt::OtherFocusReason);
    return true;
}
