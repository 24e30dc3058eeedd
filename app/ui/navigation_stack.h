#pragma once

#include <QWidget>

class QStackedLayout;

// Full pages on top of one another, the top one shown. Back (the app bar's arrow, Escape or
// Alt+Left) pops the top page and deletes it; the root page stays.
class NavigationStack : public QWidget
{
    Q_OBJECT

public:
    // The stack takes ownership of rootPage and of every page pushed later.
    explicit NavigationStack(QWidget *rootPage, QWidget *parent = nullptr);

    void push(QWidget *page);
    // Removes the top page and deletes it on the next event-loop turn; false at the root.
    bool pop();
    bool canPop() const;
    int depth() const;
    QWidget *currentPage() const;
    QWidget *rootPage() const;

Q_SIGNALS:
    void currentPageChanged(QWidget *page);

private:
    void _addPage(QWidget *page);

    QStackedLayout *_pages = nullptr;
};
