#pragma once

#include "focus_return.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QStackedLayout;

// A page that can hold edits the user has not saved: the back navigation asks "Discard your
// changes?" before it leaves one that has them.
class EditingPage
{
public:
    virtual ~EditingPage() = default;
    virtual bool hasUnsavedEdits() const = 0;
};

// Full pages on top of one another, the top one shown. Back (the app bar's arrow, Escape or
// Alt+Left) pops the top page and deletes it; the root page stays. The keyboard focus comes
// back to the control that opened a page when the page is popped, or to the control that
// took its place meanwhile.
//
// A close of the window (its close button, Alt+F4) that reaches the stack waits while a page
// or a dialog over the window holds edits: it asks "Discard your changes?", and "Discard"
// closes the window. The stack receives the close as the window when it is one, and from
// whatever holds it otherwise.
class NavigationStack : public QWidget
{
    Q_OBJECT

public:
    // The stack takes ownership of rootPage and of every page pushed later.
    explicit NavigationStack(QWidget *rootPage, QWidget *parent = nullptr);

    // The stack that holds widget, on any level of its page; null when there is none.
    static NavigationStack *of(const QWidget *widget);

    void push(QWidget *page);
    // The user's back: pops the top page, after asking when it is an EditingPage with edits.
    void back();
    // Removes the top page and deletes it on the next event-loop turn; false at the root.
    bool pop();
    // Pops page only while it is the top one, so that a page closing itself late (after an
    // awaited save) never takes another page with it.
    bool popPage(const QWidget *page);
    bool canPop() const;
    int depth() const;
    QWidget *currentPage() const;
    QWidget *rootPage() const;

Q_SIGNALS:
    void currentPageChanged(QWidget *page);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void _addPage(QWidget *page);
    bool _holdsUnsavedEdits() const;

    QStackedLayout *_pages = nullptr;
    // Per pushed page, where the focus was on the page it covered.
    QHash<const QWidget *, FocusReturn> _openers;
    QPointer<QWidget> _discardQuestion;
    // Asked by a close of the window; while open, a further close waits for its answer.
    QPointer<QWidget> _closeQuestion;
    // Set while the window closes after "Discard", so that the close is not asked about again.
    bool _closeConfirmed = false;
};
