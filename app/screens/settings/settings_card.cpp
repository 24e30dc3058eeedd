/*
 * Base for the settings cards: the constructor builds the coloured icon-and-title row and an empty
 * body beneath it in the card's content layout. Subclasses fill the body and call clearBody before
 * each refill.
 */
#include "settings_card.h"

#include <layout_clear.h>
#include <material_icons.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int titleIconSize = 24;
constexpr int bold = 700;

} // namespace

SettingsCard::SettingsCard(char16_t glyph, QRgb colour, const QString &title, QWidget *parent)
    : Card(parent), _colour(theme::color(colour))
{
    auto *icon = new QLabel(this);
    icon->setPixmap(MaterialIcons::pixmap(glyph, _colour, titleIconSize));
    // Fixed to the pixmap size so the title starts at the same x on every card.
    icon->setFixedSize(titleIconSize, titleIconSize);
    _title = label(title, Style::TextStyle::Title, this);
    _title->setObjectName(QStringLiteral("sectionTitle"));
    Style::setColouredText(_title, _colour, bold);

    _titleRow = new QHBoxLayout;
    _titleRow->setSpacing(10);
    _titleRow->addWidget(icon);
    _titleRow->addWidget(_title, 1);
    contentLayout()->addLayout(_titleRow);

    _body = new QVBoxLayout;
    // No margins, so body content lines up with the title row's left edge.
    _body->setContentsMargins(0, 0, 0, 0);
    _body->setSpacing(8);
    contentLayout()->addLayout(_body);
}

QString SettingsCard::sectionTitle() const
{
    return _title->text();
}

void SettingsCard::clearBody()
{
    clearLayout(_body);
}

QLabel *SettingsCard::label(const QString &text, Style::TextStyle style, QWidget *parent)
{
    auto *created = new QLabel(text, parent);
    created->setTextFormat(Qt::PlainText);
    created->setWordWrap(true);
    Style::setTextStyle(created, style);
    return created;
}
