/*
 * Builds a list page as a column with an app bar on top and, below it, either an empty state or a
 * scroll area of cards. The add button floats over that column rather than sitting in the layout,
 * and its clicks are passed on as addRequested. Cards arrive through resizeList in the header,
 * which calls _appendCard and _removeCard and then _listChanged. _listChanged shows either the
 * empty state or the list and chains the tab order from card to card and then to the add button.
 */
#include "list_page.h"

#include "app_bar.h"
#include "empty_state.h"
#include "floating_action_button.h"
#include "scrolling_page.h"
#include "style.h"

#include <QScrollArea>
#include <QVBoxLayout>

ListPage::ListPage(theme::Accent accent, const Texts &texts, QWidget *parent) : QWidget(parent)
{
    // Before any child exists, so that each is polished once, already in the accent.
    Style::setPage(this);
    Style::setAccent(this, accent);

    _appBar = new AppBar(texts.title, this);
    _appBar->setBackgroundColor(theme::color(theme::accentColor(accent)));

    _empty = new EmptyState(texts.emptyGlyph, texts.emptyTitle, texts.emptyHint, this);
    _empty->setObjectName(QStringLiteral("emptyState"));

    _listHost = new QWidget;
    _list = new QVBoxLayout(_listHost);
    // The bottom margin of FloatingActionButton::clearance leaves space below the last card for
    // the floating add button.
    _list->setContentsMargins(theme::pagePadding - 3, theme::pagePadding / 2,
                              theme::pagePadding - 3, FloatingActionButton::clearance);
    _list->setSpacing(2);
    // The stretch must stay the last item, because _appendCard inserts before it and it keeps the
    // cards packed at the top.
    _list->addStretch(1);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("listScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidget(_listHost);
    ScrollingPage::scrollWithPageKeys(this, _scroll);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_appBar);
    // Both take stretch 1, and _listChanged keeps exactly one of them visible, so that one fills
    // the page.
    column->addWidget(_empty, 1);
    column->addWidget(_scroll, 1);

    _add = new FloatingActionButton(texts.addGlyph, texts.addLabel,
                                    theme::color(theme::accentColor(accent)), this);
    _add->setObjectName(QStringLiteral("addButton"));
    connect(_add, &QAbstractButton::clicked, this, &ListPage::addRequested);

    // The page starts empty, with the empty state shown and the scroll area hidden.
    _listChanged(0);
}

QList<QWidget *> ListPage::listedCards() const
{
    QList<QWidget *> cards;
    for (int i = 0; i < _list->count(); ++i)
        if (QWidget *card = _list->itemAt(i)->widget())
            cards << card;
    return cards;
}

void ListPage::_appendCard(QWidget *card)
{
    // Before the closing stretch.
    _list->insertWidget(_list->count() - 1, card);
    // A widget added to an already visible parent stays hidden until it is shown explicitly.
    card->show();
}

void ListPage::_removeCard(QWidget *card)
{
    _list->removeWidget(card);
    // Hidden at once, so the card disappears now and not only when the deferred deletion runs.
    card->hide();
    // A card may be the sender of the signal being handled.
    card->deleteLater();
}

void ListPage::_listChanged(qsizetype count)
{
    _empty->setVisible(count == 0);
    _scroll->setVisible(count > 0);
    // Tab goes through the list in its visual order and then to the add button, however the
    // cards came to be made.
    QWidget *previous = nullptr;
    for (QWidget *card : listedCards()) {
        // The card itself, then each tab-focusable descendant in findChildren order, for example a
        // card followed by its edit and delete buttons.
        const QList<QWidget *> chain = [&] {
            QList<QWidget *> widgets{card};
            for (QWidget *child : card->findChildren<QWidget *>())
                if (child->focusPolicy() & Qt::TabFocus)
                    widgets.append(child);
            return widgets;
        }();
        for (QWidget *widget : chain) {
            if (previous)
                setTabOrder(previous, widget);
            previous = widget;
        }
    }
    // With no cards, the add button's tab order is left alone.
    if (previous)
        setTabOrder(previous, _add);
    _add->raise();
}
