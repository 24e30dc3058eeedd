/*
 * Builds the home screen's timetable tiles: a card holding a painted circle, an elided title and
 * subtitle, and a forward arrow. Each factory paints its circle once into a pixmap, holding either
 * an icon or a letter, and hands it to the private constructor, which lays out the row. setTexts
 * and setLetter later change a tile that is already built. Each compares with what is stored
 * first, so an unchanged value repaints nothing. The stored circle colour is what lets setLetter
 * repaint the circle on its own.
 */
#include "home_timetable_tile.h"

#include "elided_label.h"
#include "material_icons.h"
#include "style.h"
#include "theme.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int circleSize = 40;
constexpr int circleIconSize = 22;
constexpr int arrowSize = 18;
// Pixmaps are drawn at twice their logical size and marked with that ratio, so a 40-unit circle is
// 80 pixels across and stays sharp on dense screens.
constexpr qreal pixmapScale = 2.0;

// Starts painting a filled circle of the colour; the caller adds what it holds and ends.
void beginCircle(QPixmap &pixmap, QPainter &painter, QRgb colour)
{
    // The ratio is set before the painter begins, so the ellipse's 0 to 40 coordinates are logical
    // units and cover the whole 80-pixel pixmap.
    pixmap.setDevicePixelRatio(pixmapScale);
    // A new pixmap's contents are undefined, so the transparent fill clears the corners outside
    // the circle and the card shows through them.
    pixmap.fill(Qt::transparent);
    painter.begin(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::color(colour));
    painter.drawEllipse(QRectF(0, 0, circleSize, circleSize));
}

QPixmap iconCircle(char16_t glyph, QRgb colour)
{
    QPixmap pixmap(QSize(circleSize, circleSize) * pixmapScale);
    QPainter painter;
    beginCircle(pixmap, painter, colour);
    // Centres the icon: (40 - 22) / 2 = 9 units from each edge of the circle.
    const qreal offset = (circleSize - circleIconSize) / 2.0;
    painter.drawPixmap(
        QPointF(offset, offset),
        MaterialIcons::pixmap(glyph, theme::color(theme::textOnDark), circleIconSize, pixmapScale));
    painter.end();
    return pixmap;
}

QPixmap letterCircle(const QString &letter, QRgb colour, const QFont &base)
{
    QPixmap pixmap(QSize(circleSize, circleSize) * pixmapScale);
    QPainter painter;
    beginCircle(pixmap, painter, colour);
    QFont font = base;
    // The letter is four pixels larger than body text and bold, and it is centred in the full
    // circle rectangle.
    font.setPixelSize(theme::bodyFontPixels + 4);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(theme::color(theme::textOnDark));
    painter.drawText(QRectF(0, 0, circleSize, circleSize), Qt::AlignCenter, letter);
    painter.end();
    return pixmap;
}

} // namespace

HomeTimetableTile *HomeTimetableTile::withIcon(char16_t glyph, QRgb circleColour,
                                               const QString &title, const QString &subtitle,
                                               QWidget *parent)
{
    // An icon tile stores no circle text, so circleText() reports nothing for it.
    return new HomeTimetableTile(iconCircle(glyph, circleColour), circleColour, QString(), title,
                                 subtitle, parent);
}

HomeTimetableTile *HomeTimetableTile::withLetter(const QString &letter, QRgb circleColour,
                                                 const QString &title, const QString &subtitle,
                                                 QWidget *parent)
{
    // The letter is stored as the circle text, so setLetter can tell when a new letter is the same
    // one and skip repainting.
    return new HomeTimetableTile(letterCircle(letter, circleColour, QFont()), circleColour, letter,
                                 title, subtitle, parent);
}

HomeTimetableTile::HomeTimetableTile(const QPixmap &circle, QRgb circleColour,
                                     const QString &circleText, const QString &title,
                                     const QString &subtitle, QWidget *parent)
    : Card(parent), _circleColour(circleColour), _subtitle(subtitle), _circleText(circleText)
{
    // The whole card is the tap target, and the title also serves as the accessible name, which
    // setTexts keeps in step.
    setClickable(true);
    setAccessibleName(title);

    _circle = new QLabel(this);
    _circle->setFixedSize(circleSize, circleSize);
    _circle->setPixmap(circle);

    // The title and the subtitle are each cut to one line: a long name never widens the tile.
    _title = new ElidedLabel(title, this);
    Style::setTextStyle(_title, Style::TextStyle::Title);
    _subtitleLabel = new ElidedLabel(subtitle, this);
    _subtitleLabel->setObjectName(QStringLiteral("tileSubtitle"));
    Style::setTextStyle(_subtitleLabel, Style::TextStyle::Secondary);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(_title);
    texts->addWidget(_subtitleLabel);

    auto *arrow = new QLabel(this);
    arrow->setPixmap(
        MaterialIcons::pixmap(icons::arrowForward, theme::color(theme::textHint), arrowSize));

    auto *row = new QHBoxLayout;
    row->setSpacing(theme::cardPadding);
    row->addWidget(_circle);
    row->addLayout(texts, 1);
    row->addWidget(arrow);
    contentLayout()->addLayout(row);
}

void HomeTimetableTile::setTexts(const QString &title, const QString &subtitle)
{
    // The title is compared with the label's full text, so no separate copy is needed. The
    // subtitle is kept in _subtitle, so subtitle() returns it whole even when the label shows it
    // cut.
    if (title != _title->fullText()) {
        _title->setFullText(title);
        setAccessibleName(title);
    }
    if (subtitle != _subtitle) {
        _subtitle = subtitle;
        _subtitleLabel->setFullText(subtitle);
    }
}

void HomeTimetableTile::setLetter(const QString &letter)
{
    if (letter == _circleText)
        return;
    _circleText = letter;
    // Repaints with the colour given at construction and a default font, as withLetter does, so a
    // changed letter looks like a freshly built tile.
    _circle->setPixmap(letterCircle(letter, _circleColour, QFont()));
}

QString HomeTimetableTile::tileTitle() const
{
    return _title->fullText();
}
