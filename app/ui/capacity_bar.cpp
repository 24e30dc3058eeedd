/*
 * A tinted box built from three labels and an optional LinearProgress in a column layout; it
 * paints only its own rounded background. The owner drives it. setTexts fills the labels. setLook
 * recolours the icon and text and stores the fill and border that paintEvent reads. setProgress
 * moves the bar when one was made.
 */
#include "capacity_bar.h"

#include "linear_progress.h"
#include "material_icons.h"
#include "style.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int iconSize = 18;
constexpr int radius = 10;
constexpr int progressHeight = 6;
} // namespace

CapacityBar::CapacityBar(char16_t glyph, bool withProgress, QWidget *parent)
    : QWidget(parent), _glyph(glyph)
{
    _icon = new QLabel(this);
    // A fixed size keeps the row's start in place whatever pixmap the icon gets.
    _icon->setFixedSize(iconSize, iconSize);
    _main = new QLabel(this);
    _main->setObjectName(QStringLiteral("capacityMain"));
    _main->setTextFormat(Qt::PlainText);
    _main->setWordWrap(true);
    Style::setTextStyle(_main, Style::TextStyle::Body);
    _trailing = new QLabel(this);
    _trailing->setObjectName(QStringLiteral("capacityTrailing"));
    _trailing->setTextFormat(Qt::PlainText);
    _trailing->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Style::setTextStyle(_trailing, Style::TextStyle::Body);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(_icon);
    // Stretch 1 gives the main label all spare width and pushes the trailing text to the right
    // end.
    row->addWidget(_main, 1);
    row->addWidget(_trailing);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    column->addLayout(row);
    // Without a progress line _progress stays null, which setProgress checks.
    if (withProgress) {
        _progress = new LinearProgress(this);
        _progress->setObjectName(QStringLiteral("capacityProgress"));
        _progress->setFixedHeight(progressHeight);
        _progress->setTrackColor(theme::color(theme::divider));
        column->addWidget(_progress);
    }
    // The default look is a container fill, an invalid border colour so no outline is drawn, navy
    // for the icon and main text, and secondary grey for the trailing text.
    setLook({theme::color(theme::primaryContainer), QColor(), theme::color(theme::navy),
             theme::color(theme::textSecondary)});
}

void CapacityBar::setTexts(const QString &main, const QString &trailing)
{
    _main->setText(main);
    _trailing->setText(trailing);
}

void CapacityBar::setLook(const Look &look)
{
    // Compared before _look is overwritten. The icon is redrawn only when the main colour changes,
    // or when no pixmap exists yet. The null check covers a first look whose main colour equals
    // the default invalid one.
    const bool mainChanged = look.main != _look.main;
    _look = look;
    if (mainChanged || _icon->pixmap().isNull())
        _icon->setPixmap(MaterialIcons::pixmap(_glyph, look.main, iconSize));
    Style::setTextColor(_main, look.main);
    Style::setTextColor(_trailing, look.trailing);
    // The figures are the point of the box: both read in semi-bold.
    QFont bold = _main->font();
    bold.setWeight(QFont::DemiBold);
    _main->setFont(bold);
    _trailing->setFont(bold);
    // Fill and border only show through paintEvent, so a repaint is needed.
    update();
}

void CapacityBar::setProgress(double fraction, const QColor &bar)
{
    // A bar made without the progress line ignores the call.
    if (!_progress)
        return;
    _progress->setValue(fraction);
    _progress->setBarColor(bar);
}

QString CapacityBar::mainText() const
{
    return _main->text();
}

QString CapacityBar::trailingText() const
{
    return _trailing->text();
}

void CapacityBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(_look.fill);
    if (_look.border.isValid())
        painter.setPen(QPen(_look.border, 1));
    else
        painter.setPen(Qt::NoPen);
    // The half-pixel inset puts a 1-pixel pen on whole pixels inside the widget, instead of
    // smearing it over two pixels and clipping it at the edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
