#include "return_key.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

namespace {

constexpr const char *filterName = "brevantoReturnKey";

// Sees the Return presses that the widgets inside the scope let through to it.
class ReturnKeyFilter : public QObject
{
public:
    ReturnKeyFilter(QWidget *scope, QAbstractButton *mainAction)
        : QObject(scope), _scope(scope), _mainAction(mainAction)
    {
        setObjectName(QString::fromLatin1(filterName));
        scope->installEventFilter(this);
    }

    void setMainAction(QAbstractButton *mainAction) { _mainAction = mainAction; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _scope && event->type() == QEvent::KeyPress)
            return ReturnKey::handle(static_cast<QKeyEvent *>(event), _scope, _mainAction);
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *_scope;
    QPointer<QAbstractButton> _mainAction;
};

bool isReturn(const QKeyEvent *event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           modifiers == Qt::NoModifier;
}

} // namespace

void ReturnKey::setMainAction(QWidget *scope, QAbstractButton *mainAction)
{
    auto *filter =
        scope->findChild<QObject *>(QString::fromLatin1(filterName), Qt::FindDirectChildrenOnly);
    if (filter)
        static_cast<ReturnKeyFilter *>(filter)->setMainAction(mainAction);
    else
        new ReturnKeyFilter(scope, mainAction);
}

bool ReturnKey::handle(QKeyEvent *event, QWidget *scope, QAbstractButton *mainAction)
{
    if (!isReturn(event))
        return false;
    // A button that has the focus answers the key itself, as it answers Space: Return on
    // "Cancel" cancels even in a form whose main action is "Save".
    if (QWidget *focused = QApplication::focusWidget();
        focused && scope->isAncestorOf(focused) && clickFocusedButton(event, focused))
        return true;
    if (!mainAction || !mainAction->isEnabled() || !mainAction->isVisibleTo(scope))
        return false;
    mainAction->click();
    event->accept();
    return true;
}

bool ReturnKey::clickFocusedButton(QKeyEvent *event, QObject *receiver)
{
    auto *button = qobject_cast<QAbstractButton *>(receiver);
    if (!button || !isReturn(event) || !button->hasFocus() || !button->isEnabled())
        return false;
    // Check boxes and radio buttons are form fields here, as in the toolkit's own dialogs.
    if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
        return false;
    if (!event->isAutoRepeat())
        button->click();
    event->accept();
    return true;
}
