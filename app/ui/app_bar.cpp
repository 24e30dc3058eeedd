/*
 * Builds a fixed-height top bar: a row of an optional back button, an eliding title and a box of
 * action widgets added by callers. The row is stacked above an optional bottom widget, all on a
 * background the bar paints itself. The row's left margin depends on whether the back button
 * shows, so each change to that button goes through _updateInsets.
 */
#include "app_bar.h"

#include "elided_label.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The Material back arrow, drawn rather than loaded so that the bar needs no icon files.
QIcon backArrowIcon()
{
    constexpr int size = 24;
    constexpr qreal scale = 3.0; // sharp on high-density screens
    // A 72-pixel pixmap with a device pixel ratio of 3, so it still draws as 24 logical pixels;
    // the path coordinates below are in that 24-unit box.
    QPixmap pixmap(QSize(size, size) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(theme::color(theme::textOnDark), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath path;
    // A shaft from x 19.5 to the tip at (5, 12), then two strokes that meet at the tip.
    path.moveTo(19.5, 12);
    path.lineTo(5, 12);
    path.moveTo(11.5, 5.5);
    path.lineTo(5, 12);
    path.lineTo(11.5, 18.5);
    painter.drawPath(path);
    return QIcon(pixmap);
}

} // namespace

AppBar::AppBar(const QString &title, QWidget *parent)
    : QWidget(parent), _background(theme::color(theme::navy))
{
    // The style sheet's app-bar rules are keyed on this name, which outranks page accents.
    setObjectName(QStringLiteral("appBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    _back = new QToolButton(this);
    _back->setIcon(backArrowIcon());
    _back->setIconSize(QSize(24, 24));
    _back->setFixedSize(40, 40);
    _back->setToolTip(tr("Back"));
    _back->setAccessibleName(tr("Back"));
    _back->setCursor(Qt::PointingHandCursor);
    _back->setVisible(false);
    connect(_back, &QToolButton::clicked, this, &AppBar::backRequested);

    // A title with a user's name in it is cut to fit: the actions stay in view.
    _title = new ElidedLabel(title, this);

    _actions = new QHBoxLayout;
    _actions->setContentsMargins(0, 0, 0, 0);
    _actions->setSpacing(4);

    _row = new QHBoxLayout;
    _row->setSpacing(8);
    _row->addWidget(_back);
    _row->addWidget(_title, 1);
    _row->addLayout(_actions);

    // The row sits in a host of fixed height so that a bottom widget added below does not change
    // the row's height.
    auto *rowHost = new QWidget(this);
    rowHost->setFixedHeight(theme::appBarHeight);
    rowHost->setLayout(_row);

    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _column->addWidget(rowHost);
    // Sets the 16-pixel left margin, since the back button starts hidden.
    _updateInsets();
}

QString AppBar::title() const
{
    return _title->fullText();
}

void AppBar::setTitle(const QString &title)
{
    _title->setFullText(title);
}

void AppBar::setBackgroundColor(const QColor &color)
{
    _background = color;
    update();
}

bool AppBar::isBackVisible() const
{
    // Uses isHidden, not isVisible: it reads the button's own flag, which is right even before the
    // bar is shown.
    return !_back->isHidden();
}

void AppBar::setBackVisible(bool visible)
{
    _back->setVisible(visible);
    _updateInsets();
}

QToolButton *AppBar::addIconAction(const QIcon &icon, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 40);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    _actions->addWidget(button);
    return button;
}

QPushButton *AppBar::addTextAction(const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setCursor(Qt::PointingHandCursor);
    _actions->addWidget(button);
    return button;
}

void AppBar::addActionWidget(QWidget *widget)
{
    _actions->addWidget(widget);
}

void AppBar::setBottom(QWidget *widget)
{
    // The old bottom widget is deleted once control returns to the event loop, not at once.
    if (_bottom)
        _bottom->deleteLater();
    _bottom = widget;
    if (widget)
        _column->addWidget(widget);
}

void AppBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Fills the whole bar, including the bottom widget's area; the update() call in
    // setBackgroundColor triggers this repaint.
    painter.fillRect(rect(), _background);
}

void AppBar::_updateInsets()
{
    // Material insets: the title starts 16 px in, or next to the back arrow.
    _row->setContentsMargins(isBackVisible() ? 8 : 16, 0, 8, 0);
}
