/*
 * Builds one home screen section: a heading row that takes accent-coloured text buttons, and a
 * column of tiles beneath it. addButton and addTile append to these two layouts, so buttons follow
 * the heading and tiles stack in the order they are added.
 */
#include "home_section.h"

#include "card.h"
#include "material_icons.h"
#include "style.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int sectionGap = 16;
constexpr int buttonIconSize = 18;

} // namespace

HomeSection::HomeSection(const QString &heading, theme::Accent accent, QWidget *parent)
    : QWidget(parent), _colour(theme::accentColor(accent))
{
    Style::setAccent(this, accent);
    _heading = new QLabel(heading, this);
    _heading->setTextFormat(Qt::PlainText);
    Style::setTextStyle(_heading, Style::TextStyle::Heading);

    _headingRow = new QHBoxLayout;
    // Lined up with the tiles' painted edges rather than their shadow margins.
    _headingRow->setContentsMargins(Card::shadowMargins.left(), 0, Card::shadowMargins.right(), 4);
    // Stretch 1 lets the heading take all the free width, which pushes the buttons added later to
    // the row's right end.
    _headingRow->addWidget(_heading, 1);

    _tiles = new QVBoxLayout;
    _tiles->setContentsMargins(0, 0, 0, 0);
    // No spacing is added between tiles; any gap between them comes from the tiles themselves.
    _tiles->setSpacing(0);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, sectionGap, 0, 0);
    column->setSpacing(0);
    column->addLayout(_headingRow);
    column->addLayout(_tiles);
}

QPushButton *HomeSection::addButton(char16_t glyph, const QString &text)
{
    auto *button = new QPushButton(
        MaterialIcons::icon(glyph, theme::color(_colour), buttonIconSize), text, this);
    button->setCursor(Qt::PointingHandCursor);
    Style::setButtonKind(button, Style::ButtonKind::Text);
    _headingRow->addWidget(button);
    return button;
}

void HomeSection::addTile(QWidget *tile)
{
    // Reparenting makes the section the tile's owner, so the tile is deleted with the section.
    tile->setParent(this);
    _tiles->addWidget(tile);
}

QString HomeSection::heading() const
{
    return _heading->text();
}
