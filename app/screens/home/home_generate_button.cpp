/*
 * Draws the generate button by hand on top of the style's filled shape, centring the label and a
 * leading icon together. While generating, a child spinner widget takes the icon's place.
 * setGenerating switches the text, the spinner and the icon. Resize, font and style changes move
 * the spinner to the recomputed icon box, and enabling or disabling recolours the wand pixmap.
 */
#include "home_generate_button.h"

#include "circular_progress.h"
#include "material_icons.h"
#include "style.h"
#include "theme.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int wandSize = 20;
constexpr int spinnerSize = 18;
constexpr int iconGap = 10;
// Twelve pixels taller than the theme's standard button height.
constexpr int buttonHeight = theme::buttonHeight + 12;

} // namespace

HomeGenerateButton::HomeGenerateButton(QWidget *parent) : QPushButton(parent)
{
    setObjectName(QStringLiteral("generateButton"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(buttonHeight);

    // Made before the style is set: a style change moves it.
    _spinner = new CircularProgress(spinnerSize, this);
    _spinner->setColor(theme::color(theme::textOnDark));
    // Clicks pass through the spinner to the button beneath it.
    _spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    _spinner->hide();
    Style::setButtonKind(this, Style::ButtonKind::Filled);

    // Sets the idle text and wand at once, so the button draws correctly before any caller sets a
    // state.
    setGenerating(false);
}

void HomeGenerateButton::setGenerating(bool generating)
{
    _generating = generating;
    setText(generating ? QStringLiteral("Generating...") : QStringLiteral("Generate Timetable"));
    _spinner->setVisible(generating);
    // The geometry is recomputed because the text width changes with the label.
    _spinner->setGeometry(_iconRect());
    _updateIcon();
    update();
}

QRect HomeGenerateButton::_iconRect() const
{
    const int iconSide = _generating ? spinnerSize : wandSize;
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int total = iconSide + iconGap + textWidth;
    // Example: width 300, icon 20, gap 10 and text 140 give a total of 170 and left (300-170)/2 =
    // 65; a text wider than the button gives a negative left.
    const int left = (width() - total) / 2;
    return QRect(left, (height() - iconSide) / 2, iconSide, iconSide);
}

QRect HomeGenerateButton::_textRect() const
{
    const QRect icon = _iconRect();
    // right() is left + width - 1, so adding 1 gives the icon's right edge, and the gap follows
    // it.
    const int left = icon.right() + 1 + iconGap;
    return QRect(left, 0, width() - left, height());
}

void HomeGenerateButton::_updateIcon()
{
    // White on navy while it can be pressed, the disabled text colour on light grey otherwise.
    const QRgb colour = isEnabled() ? theme::textOnDark : theme::disabledText;
    _wand = MaterialIcons::pixmap(icons::autoFix, theme::color(colour), wandSize);
}

void HomeGenerateButton::paintEvent(QPaintEvent *)
{
    // The style draws the filled shape for the current state; the label and icon are laid out
    // here so that the spinner can stand exactly where the wand stands.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are cleared so the style draws only the shape, not a second label.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    painter.setRenderHint(QPainter::Antialiasing);
    // While generating, the spinner child draws itself in this rect instead.
    if (!_generating)
        painter.drawPixmap(_iconRect(), _wand);
    painter.setPen(theme::color(isEnabled() ? theme::textOnDark : theme::disabledText));
    painter.setFont(font());
    painter.drawText(_textRect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void HomeGenerateButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    _spinner->setGeometry(_iconRect());
}

void HomeGenerateButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        _updateIcon();
        update();
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        _spinner->setGeometry(_iconRect());
}
