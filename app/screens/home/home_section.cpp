/*
 * Lays out a section as a heading row above a column of tiles, and flips the heading row between
 * horizontal and vertical as the widget resizes. _arrange compares the current width with the
 * preferred widths of the heading and the buttons. minimumSizeHint reports the narrower stacked
 * width, so the parent layout can shrink the section to the point where stacking applies. Buttons
 * and tiles are added after construction, through addButton and addTile.
 */
#include "home_section.h"

#include "card.h"
#include "material_icons.h"
#include "style.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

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
    _heading->setWordWrap(true);
    Style::setTextStyle(_heading, Style::TextStyle::Heading);

    _buttons = new QWidget(this);
    _buttonRow = new QHBoxLayout(_buttons);
    _buttonRow->setContentsMargins(0, 0, 0, 0);
    _buttonRow->setSpacing(0);

    // The row is a plain QBoxLayout rather than a QHBoxLayout because _arrange changes its
    // direction.
    _headingRow = new QBoxLayout(QBoxLayout::LeftToRight);
    // Lined up with the tiles' painted edges rather than their shadow margins.
    _headingRow->setContentsMargins(Card::shadowMargins.left(), 0, Card::shadowMargins.right(), 4);
    _headingRow->setSpacing(0);
    _headingRow->addWidget(_heading, 1);
    // Right alignment keeps the buttons against the right edge, whether they sit beside the
    // heading or below it.
    _headingRow->addWidget(_buttons, 0, Qt::AlignRight);

    _tiles = new QVBoxLayout;
    _tiles->setContentsMargins(0, 0, 0, 0);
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
        MaterialIcons::icon(glyph, theme::color(_colour), buttonIconSize), text, _buttons);
    button->setCursor(Qt::PointingHandCursor);
    Style::setButtonKind(button, Style::ButtonKind::Text);
    _buttonRow->addWidget(button);
    return button;
}

void HomeSection::addTile(QWidget *tile)
{
    // Reparenting makes the tile a child of the section, so dropping the section also destroys its
    // tiles.
    tile->setParent(this);
    _tiles->addWidget(tile);
}

QString HomeSection::heading() const
{
    return _heading->text();
}

bool HomeSection::buttonsBelowHeading() const
{
    return _headingRow->direction() == QBoxLayout::TopToBottom;
}

QSize HomeSection::minimumSizeHint() const
{
    const QMargins margins = _headingRow->contentsMargins();
    // The width takes the larger of the heading and the buttons, not their sum, because they are
    // stacked at this width. For example, a heading of 120, buttons of 180 and margins of 8 and 8
    // give 196.
    const int headingRow =
        std::max(_heading->minimumSizeHint().width(), _buttons->minimumSizeHint().width()) +
        margins.left() + margins.right();
    const int tiles = _tiles->minimumSize().width();
    return {std::max(headingRow, tiles), QWidget::minimumSizeHint().height()};
}

void HomeSection::resizeEvent(QResizeEvent *event)
{
    // The direction is settled before the base handler runs, using the new width.
    _arrange(width());
    QWidget::resizeEvent(event);
}

void HomeSection::_arrange(int width)
{
    const QMargins margins = _headingRow->contentsMargins();
    const int sideBySide = _heading->sizeHint().width() + _buttons->sizeHint().width() +
                           margins.left() + margins.right();
    // For example, a heading of 150, buttons of 200 and margins of 8 and 8 need 366. A width of
    // 360 stacks the buttons under the heading, and 366 or more keeps them side by side.
    const auto direction = width >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // The direction is set only when it changes, which avoids needless relayouts on every resize.
    if (_headingRow->direction() != direction)
        _headingRow->setDirection(direction);
}
