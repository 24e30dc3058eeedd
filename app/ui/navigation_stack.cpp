#include "navigation_stack.h"

#include "app_bar.h"
#include "confirmation_dialog.h"
#include "input_rules.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QStackedLayout>

NavigationStack::NavigationStack(QWidget *rootPage, QWidget *parent) : QWidget(parent)
{
    _pages = new QStackedLayout(this);
    _pages->setContentsMargins(0, 0, 0, 0);
    InputRules::install();

    // Window-wide, so that back works wherever the focus is on the page; an open dialog over
    // the page keeps every key for itself.
    const QKeySequence backKeys[] = {QKeySequence(Qt::Key_Escape),
                                     QKeySequence(Qt::ALT | Qt::Key_Left)};
    for (const QKeySequence &keys : backKeys) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &NavigationStack::back);
    }

    _addPage(rootPage);
}

NavigationStack *NavigationStack::of(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *stack = qobject_cast<NavigationStack *>(w))
            return stack;
    }
    return nullptr;
}

void NavigationStack::push(QWidget *page)
{
    if (!page || _pages->indexOf(page) >= 0)
        return;
    if (auto *bar = page->findChild<AppBar *>()) {
        bar->setBackVisible(true);
        connect(bar, &AppBar::backRequested, this, [this, page] {
            // A page below the top has no visible arrow, but a queued click must not pop a
            // page other than its own.
            if (currentPage() == page)
                back();
        });
    }
    if (QWidget *covered = currentPage())
        _openers.insert(page, FocusReturn::capture(covered));
    _addPage(page);
    // Keys such as Page Down reach a page only through a widget inside it.
    QWidget *focused = window()->focusWidget();
    if (!focused || !page->isAncestorOf(focused))
        page->setFocus(Qt::OtherFocusReason);
}

void NavigationStack::back()
{
    QWidget *top = currentPage();
    if (!canPop() || (_discardQuestion && _discardQuestion->isVisible()))
        return;
    const auto *editing = dynamic_cast<const EditingPage *>(top);
    if (!editing || !editing->hasUnsavedEdits()) {
        pop();
        return;
    }
    auto *question = ConfirmationDialog::discardQuestion(top);
    connect(question, &ModalDialog::accepted, this,
            [this, page = QPointer<QWidget>(top)] { popPage(page); });
    _discardQuestion = question;
    question->open();
}

bool NavigationStack::pop()
{
    if (!canPop())
        return false;
    QWidget *top = currentPage();
    _pages->removeWidget(top);
    top->hide();
    // Deferred, because the pop usually starts inside one of the page's own signal handlers.
    top->deleteLater();
    QWidget *now = currentPage();
    _pages->setCurrentWidget(now);
    // After the page below has shown itself, and made anew what it makes on showing.
    _openers.take(top).restore();
    Q_EMIT currentPageChanged(now);
    return true;
}

bool NavigationStack::popPage(const QWidget *page)
{
    return page && currentPage() == page && pop();
}

bool NavigationStack::canPop() const
{
    return _pages->count() > 1;
}

int NavigationStack::depth() const
{
    return _pages->count();
}

QWidget *NavigationStack::currentPage() const
{
    return _pages->count() ? _pages->widget(_pages->count() - 1) : nullptr;
}

QWidget *NavigationStack::rootPage() const
{
    return _pages->count() ? _pages->widget(0) : nullptr;
}

void NavigationStack::_addPage(QWidget *page)
{
    if (auto *bar = page->findChild<AppBar *>(); bar && _pages->count() == 0)
        bar->setBackVisible(false);
    _pages->addWidget(page);
    _pages->setCurrentWidget(page);
    Q_EMIT currentPageChanged(page);
}

void NavigationStack::closeEvent(QCloseEvent *event)
{
    if (_closeConfirmed || !_holdsUnsavedEdits()) {
        event->accept();
        return;
    }
    event->ignore();
    if (_closeQuestion && _closeQuestion->isVisible())
        return;
    // Over the dialog on top, else over the page, so that the question goes with what it is
    // about.
    const QList<ModalDialog *> dialogs = ModalDialog::openDialogs(window());
    QWidget *anchor = dialogs.isEmpty() ? currentPage() : dialogs.last();
    auto *question = ConfirmationDialog::discardQuestion(anchor);
    connect(question, &ModalDialog::accepted, this, [this] {
        _closeConfirmed = true;
        window()->close();
        // Still here when something else kept the window open.
        _closeConfirmed = false;
    });
    _closeQuestion = question;
    question->open();
}

bool NavigationStack::_holdsUnsavedEdits() const
{
    for (const ModalDialog *dialog : ModalDialog::openDialogs(window())) {
        if (dialog->hasUnsavedEdits())
            return true;
    }
    for (int i = 0; i < _pages->count(); ++i) {
        const auto *editing = dynamic_cast<const EditingPage *>(_pages->widget(i));
        if (editing && editing->hasUnsavedEdits())
            return true;
    }
    return false;
}
