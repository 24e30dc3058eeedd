#pragma once

#include "theme.h"

#include <QList>
#include <QWidget>

#include <functional>

class AppBar;
class EmptyState;
class FloatingActionButton;
class QScrollArea;
class QVBoxLayout;

// The frame of a set-up list page: an app bar in the page's accent, a scrolling column of
// cards or, while there is nothing to list, an empty state, and an extended add button
// floating at the bottom right.
class ListPage : public QWidget
{
    Q_OBJECT

public:
    struct Texts
    {
        QString title;
        char16_t emptyGlyph;
        QString emptyTitle;
        QString emptyHint;
        char16_t addGlyph;
        QString addLabel;
    };

    ListPage(theme::Accent accent, const Texts &texts, QWidget *parent = nullptr);

    AppBar *appBar() const { return _appBar; }
    FloatingActionButton *addButton() const { return _add; }
    EmptyState *emptyState() const { return _empty; }
    QScrollArea *scrollArea() const { return _scroll; }
    // The cards in list order.
    QList<QWidget *> listedCards() const;

    // Makes the list hold exactly count cards of type C, keeping the ones it has (so that a
    // rebuild only refills them) and making new ones with make; shows the empty state when
    // count is 0. The cards are handed back in list order for filling.
    template <typename C>
    void resizeList(QList<C *> &cards, qsizetype count, const std::function<C *()> &make)
    {
        while (cards.size() > count)
            _removeCard(cards.takeLast());
        while (cards.size() < count) {
            C *card = make();
            _appendCard(card);
            cards.append(card);
        }
        _listChanged(count);
    }

Q_SIGNALS:
    void addRequested();

private:
    void _appendCard(QWidget *card);
    void _removeCard(QWidget *card);
    void _listChanged(qsizetype count);

    AppBar *_appBar = nullptr;
    EmptyState *_empty = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_listHost = nullptr;
    QVBoxLayout *_list = nullptr;
    FloatingActionButton *_add = nullptr;
};
