/*
 * A clickable card for one list entry: a badge image, a name and a detail line cut to fit, and
 * edit and delete buttons. A click on the card or on its edit button emits editRequested; the
 * delete button emits deleteRequested. The setters write the full text into ElidedLabels and the
 * getters read it back, so callers always get the uncut text. The detail has two setters. The
 * plain one goes back to the text style's grey; the other applies a given colour and italic.
 */
#include "list_card.h"

#include "badge.h"
#include "elided_label.h"
#include "material_icons.h"
#include "style.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int actionIconSize = 22;

// A 22 px icon in a fixed 40 px square button. The tooltip is also its accessible name, since the
// button has no text.
QToolButton *actionButton(char16_t glyph, QRgb colour, const QString &toolTip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(MaterialIcons::icon(glyph, theme::color(colour), actionIconSize));
    button->setIconSize(QSize(actionIconSize, actionIconSize));
    button->setFixedSize(40, 40);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

ListCard::ListCard(QWidget *parent) : Card(parent)
{
    setClickable(true);

    _badge = new QLabel(this);
    _badge->setFixedSize(badge::size, badge::size);

    // A long name or list of names is cut to the card's width: the buttons stay in view.
    _name = new ElidedLabel(this);
    _name->setObjectName(QStringLiteral("cardName"));
    Style::setTextStyle(_name, Style::TextStyle::Title);
    _detail = new ElidedLabel(this);
    _detail->setObjectName(QStringLiteral("cardDetail"));
    Style::setTextStyle(_detail, Style::TextStyle::Secondary);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(_name);
    texts->addWidget(_detail);

    _edit = actionButton(icons::edit, theme::textSecondary, tr("Edit"), this);
    _edit->setObjectName(QStringLiteral("editButton"));
    connect(_edit, &QToolButton::clicked, this, &ListCard::editRequested);
    _delete = actionButton(icons::deleteOutline, theme::deleteRed, tr("Delete"), this);
    _delete->setObjectName(QStringLiteral("deleteButton"));
    connect(_delete, &QToolButton::clicked, this, &ListCard::deleteRequested);
    // A click anywhere else on the card edits, just as the edit button does.
    connect(this, &Card::clicked, this, &ListCard::editRequested);

    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(_badge);
    // Added to the row's spacing of 4 on each side, this puts exactly cardPadding between the
    // badge and the texts.
    row->addSpacing(theme::cardPadding - 4);
    row->addLayout(texts, 1);
    row->addWidget(_edit);
    row->addWidget(_delete);
    contentLayout()->addLayout(row);
}

void ListCard::setBadge(const QPixmap &pixmap)
{
    _badge->setPixmap(pixmap);
}

QString ListCard::name() const
{
    return _name->fullText();
}

void ListCard::setName(const QString &name)
{
    _name->setFullText(name);
    // The card's accessible name follows the full name, not the cut one.
    setAccessibleName(name);
}

QString ListCard::detail() const
{
    return _detail->fullText();
}

void ListCard::setDetail(const QString &text)
{
    _detail->setFullText(text);
    _detailColour = theme::color(theme::textSecondary);
    _detailItalic = false;
    // The secondary grey is the text style's own; a label without a sheet of its own polishes
    // fastest, which counts in a list of a hundred cards.
    Style::clearTextColor(_detail);
}

void ListCard::setDetail(const QString &text, const QColor &colour, bool italic)
{
    _detail->setFullText(text);
    _detailColour = colour;
    _detailItalic = italic;
    Style::setTextColor(_detail, colour, italic);
}
