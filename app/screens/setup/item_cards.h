#pragma once

#include "list_card.h"
#include "list_page.h"

#include <QList>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <functional>

// The cards of a list page kept in step with the items a screen shows: one card per item,
// reused from one rebuild to the next, so that a notification refills the cards instead of
// making them again. A card's edit and delete act on the item the card shows when pressed.
//
// Like a lazily built list, a long list first gets the cards that fill a window, and the rest
// follow in batches on the next turns of the event loop, so that a page of a hundred cards
// shows at once.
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

    using Fill = std::function<void(Card *, const Item &)>;

    // fill must hold its own copies of what it reads: it may run on a later turn.
    void show(QList<Item> items, Fill fill)
    {
        _items = std::move(items);
        _fill = std::move(fill);
        ++_generation;
        // The cards already made are refilled at once; only new ones wait.
        _extend(std::max(_cards.size(), firstBatch()), 0);
    }

    // Cards made at once for a list that grows: as many as the tallest window on the screen
    // shows.
    static qsizetype firstBatch()
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const int height = screen ? screen->availableGeometry().height() : 1080;
        return std::clamp<qsizetype>(height / shortestCard + 1, 8, 32);
    }
    static constexpr int shortestCard = 72;
    static constexpr qsizetype laterBatch = 32;

private:
    // Makes the list hold up to wanted cards and fills those from fillFrom on; schedules the
    // next batch while items are left.
    void _extend(qsizetype wanted, qsizetype fillFrom)
    {
        const qsizetype now = std::min(wanted, _items.size());
        _page->resizeList<Card>(_cards, now, [this] {
            auto *card = new Card;
            QObject::connect(card, &ListCard::editRequested, _context,
                             [this, card] { _act(card, _edit); });
            QObject::connect(card, &ListCard::deleteRequested, _context,
                             [this, card] { _act(card, _remove); });
            return card;
        });
        for (qsizetype i = fillFrom; i < now; ++i)
            _fill(_cards.at(i), _items.at(i));
        if (now == _items.size())
            return;
        // A timer rather than a posted call: the event loop paints the page first.
        QTimer::singleShot(0, _context, [this, generation = _generation] {
            if (generation == _generation)
                _extend(_cards.size() + laterBatch, _cards.size());
        });
    }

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
    Fill _fill;
    // Tells a batch still waiting that the list was shown anew meanwhile.
    int _generation = 0;
};
