/*
 * Builds a clickable card holding a row of icon box, title and subtitle, and a mark at the right.
 * setState always updates the subtitle, but redraws the mark only when the done flag changes or
 * the mark has no pixmap yet. The icon box is drawn once, in the constructor, into a pixmap at
 * twice its logical size, so it stays sharp on high-density screens.
 */
#include "home_step_card.h"

#include "elided_label.h"
#include "material_icons.h"
#include "style.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int iconBoxSize = 48;
constexpr int iconSize = 28;
constexpr int doneMarkSize = 28;
constexpr int arrowSize = 20;

// The step's icon centred on a rounded square of its colour at 12 % opacity.
QPixmap iconBox(char16_t glyph, QRgb colour)
{
    // At a scale of 2, the box is 96 pixels wide and its device pixel ratio is 2, so it is laid
    // out as 48 logical pixels.
    constexpr qreal scale = 2.0;
    QPixmap box(QSize(iconBoxSize, iconBoxSize) * scale);
    box.setDevicePixelRatio(scale);
    box.fill(Qt::transparent);
    QPainter painter(&box);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::withOpacity(colour, 0.12));
    painter.drawRoundedRect(QRectF(0, 0, iconBoxSize, iconBoxSize), theme::fieldRadius,
                            theme::fieldRadius);
    // The offset is (48 − 28) / 2 = 10, which centres the 28-pixel icon in the 48-pixel box.
    const qreal offset = (iconBoxSize - iconSize) / 2.0;
    painter.drawPixmap(QPointF(offset, offset),
                       MaterialIcons::pixmap(glyph, theme::color(colour), iconSize, scale));
    return box;
}

} // namespace

HomeStepCard::HomeStepCard(char16_t glyph, QRgb stepColour, const QString &title, QWidget *parent)
    : Card(parent)
{
    setClickable(true);
    // The accessible name is the step title, since the whole card acts as the button.
    setAccessibleName(title);

    auto *icon = new QLabel(this);
    icon->setFixedSize(iconBoxSize, iconBoxSize);
    icon->setPixmap(iconBox(glyph, stepColour));

    _title = new QLabel(title, this);
    _title->setTextFormat(Qt::PlainText);
    Style::setTextStyle(_title, Style::TextStyle::Title);
    // The school's name, when the step is done: one line, cut where it does not fit.
    _subtitle = new ElidedLabel(this);
    Style::setTextStyle(_subtitle, Style::TextStyle::Secondary);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(_title);
    texts->addWidget(_subtitle);

    _mark = new QLabel(this);
    _mark->setObjectName(QStringLiteral("stepMark"));
    // The fixed 28-pixel box holds either the 28-pixel check or the 20-pixel arrow, centred, so
    // the texts do not shift when the state changes.
    _mark->setFixedSize(doneMarkSize, doneMarkSize);
    _mark->setAlignment(Qt::AlignCenter);

    auto *row = new QHBoxLayout;
    row->setSpacing(theme::cardPadding);
    row->addWidget(icon);
    row->addLayout(texts, 1);
    row->addWidget(_mark);
    contentLayout()->addLayout(row);

    // Here _done is false and the mark has no pixmap yet, so setState skips its early return and
    // draws the arrow.
    setState(false, QString());
}

void HomeStepCard::setState(bool done, const QString &subtitle)
{
    _subtitle->setFullText(subtitle);
    // The subtitle is already set above, so an unchanged state returns without rendering the mark
    // again. The null-pixmap test makes sure the first call always draws it.
    if (done == _done && !_mark->pixmap().isNull())
        return;
    _done = done;
    // A done step shows a green check; a step that is not done shows an arrow in the hint colour.
    _mark->setPixmap(done ? MaterialIcons::pixmap(icons::checkCircle,
                                                  theme::color(theme::successGreen), doneMarkSize)
                          : MaterialIcons::pixmap(icons::arrowForward,
                                                  theme::color(theme::textHint), arrowSize));
}

QString HomeStepCard::stepTitle() const
{
    return _title->text();
}

QString HomeStepCard::subtitle() const
{
    return _subtitle->fullText();
}
