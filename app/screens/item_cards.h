#pragma once

#include "list_card.h"
#include "list_page.h"

#include <QList>
#include <QObject>

#include <functional>

// The cards of a list page kept in step with the items a screen shows: one card per item,
// reused from one rebuild to the next, so that a notification refills the cards instead of
// making them again. A card's edit and delete act on the item the card shows when pressed.
template <typename Item, typename Card>
class ItemCards
{
public:
    using Action = std::function<void(const Item &)>;

    // context owns the connections; it is the screen that owns this object.
    ItemCards(ListPage *page, QObject *context, Action edit, Action remove)
        : _page(page), _context(context), _edit(std::move(edit)), _remove(std::move(remove))
    {
    }

    void show(QList<Item> items, const std::function<void(Card *, const Item &)> &fill)
    {
        _items = std::move(items);
        _page->resizeList<Card>(_cards, _items.size(), [this] {
            auto *card = new Card;
            QObject::connect(card, &ListCard::editRequested, _context,
                             [this, card] { _act(card, _edit); });
            QObject::connect(card, &ListCard::deleteRequested, _context,
                             [this, card] { _act(card, _remove); });
            return card;
        });
        for (qsizetype i = 0; i < _items.size(); ++i)
            fill(_cards.at(i), _items.at(i));
    }

private:
    void _act(Card *card, const Action &action)
    {
        // A copy: the action may change the list, and with it the shown items.
        if (const qsizetype at = _cards.indexOf(card); at >= 0)
            action(Item(_items.at(at)));
    }

    ListPage *_page;
    QObject *_context;
    Action _edit;
    Action _remove;
    QList<Card *> _cards;
    QList<Item> _items;
};
