/*
 * Builds a centred column on a widget: a large icon drawn in the outline colour, a title in
 * secondary text colour and a caption hint under it. Stretches above and below keep the group
 * vertically centred, and the labels' texts are read back through title and hint.
 */
#include "empty_state.h"

#include "material_icons.h"
#include "style.h"
#include "theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int iconSize = 80;
}

EmptyState::EmptyState(char16_t glyph, const QString &title, const QString &hint, QWidget *parent)
    : QWidget(parent)
{
    auto *icon = new QLabel(this);
    // The glyph is rendered once into a pixmap 80 pixels square, in the outline colour of the
    // theme.
    icon->setPixmap(MaterialIcons::pixmap(glyph, theme::color(theme::outline), iconSize));
    icon->setAlignment(Qt::AlignCenter);

    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("emptyTitle"));
    // Plain text and word wrap let a long title break across lines instead of widening the page.
    _title->setTextFormat(Qt::PlainText);
    _title->setAlignment(Qt::AlignCenter);
    _title->setWordWrap(true);
    Style::setTextStyle(_title, Style::TextStyle::Title);
    Style::setTextColor(_title, theme::color(theme::textSecondary));

    _hint = new QLabel(hint, this);
    _hint->setObjectName(QStringLiteral("emptyHint"));
    _hint->setTextFormat(Qt::PlainText);
    _hint->setAlignment(Qt::AlignCenter);
    _hint->setWordWrap(true);
    Style::setTextStyle(_hint, Style::TextStyle::Caption);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(theme::pagePadding, theme::pagePadding, theme::pagePadding,
                               theme::pagePadding);
    column->setSpacing(8);
    // Equal stretches above and below hold the group in the vertical middle at any height.
    column->addStretch(1);
    column->addWidget(icon);
    column->addSpacing(8);
    column->addWidget(_title);
    column->addWidget(_hint);
    column->addStretch(1);
}

QString EmptyState::title() const
{
    return _title->text();
}

QString EmptyState::hint() const
{
    return _hint->text();
}
