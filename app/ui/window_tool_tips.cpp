/*
 * An application-wide event filter takes the ToolTip event of each widget outside a menu and shows
 * the widget's text in a QLabel made a child of that widget's window, placed by placeTip. At most
 * one such label exists. _for holds the widget it belongs to. The label is hidden and deleted when
 * that widget is left or hidden, on any press, key, wheel or window deactivation, or when _expiry
 * fires. current finds the shown label by its object name.
 */
#include "window_tool_tips.h"

#include "theme.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace {

constexpr const char *tipName = "windowToolTip";
// Room kept between the tooltip and the window's edges, and between it and its widget.
constexpr int edgeMargin = 8;
constexpr int gap = 4;
constexpr int widestTip = 320;
constexpr std::chrono::seconds showFor{10};

// Where the tip of the given size goes for widget, inside window.
QRect placeTip(const QWidget *widget, const QWidget *window, QSize size)
{
    const QRect around(widget->mapTo(window, QPoint(0, 0)), widget->size());
    int x = around.center().x() - size.width() / 2;
    int y = around.bottom() + 1 + gap;
    // Example: a window of 800×600, a widget at (100, 560) sized 40×20 and a tip of 200×30. Below,
    // y would be 584, and 584 + 30 passes 592, so the tip goes above at 526; x is 119 − 100 = 19,
    // inside the clamp.
    if (y + size.height() > window->height() - edgeMargin)
        y = around.top() - gap - size.height();
    // The max keeps the clamp's range valid when the tip is wider than the window allows; it then
    // sits at the margin.
    x = std::clamp(x, edgeMargin,
                   std::max(edgeMargin, window->width() - edgeMargin - size.width()));
    y = std::clamp(y, edgeMargin,
                   std::max(edgeMargin, window->height() - edgeMargin - size.height()));
    return {QPoint(x, y), size};
}

} // namespace

WindowToolTips *WindowToolTips::install(QObject *app)
{
    // A second call returns the filter already installed, so events are not filtered twice.
    if (auto *existing = app->findChild<WindowToolTips *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto *tips = new WindowToolTips(app);
    app->installEventFilter(tips);
    return tips;
}

QLabel *WindowToolTips::current(const QWidget *window)
{
    auto *tip =
        window->findChild<QLabel *>(QString::fromLatin1(tipName), Qt::FindDirectChildrenOnly);
    // Null also when the label exists but is hidden.
    return tip && tip->isVisible() ? tip : nullptr;
}

WindowToolTips::WindowToolTips(QObject *parent) : QObject(parent)
{
    _expiry = new QTimer(this);
    _expiry->setSingleShot(true);
    _expiry->setInterval(showFor);
    connect(_expiry, &QTimer::timeout, this, &WindowToolTips::_hide);
}

bool WindowToolTips::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        if (auto *widget = qobject_cast<QWidget *>(watched);
            widget && !widget->toolTip().isEmpty() && !widget->window()->inherits("QMenu")) {
            _show(widget);
            event->accept();
            return true;
        }
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        // Only the tipped widget's leaving or hiding ends its tip.
        if (watched == _for.data())
            _hide();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
        if (_tip)
            _hide();
        break;
    default:
        break;
    }
    // Every other event passes on unconsumed, including those that just hid the tip.
    return QObject::eventFilter(watched, event);
}

void WindowToolTips::_show(QWidget *widget)
{
    QWidget *window = widget->window();
    // A tip left in another window is removed before one is made in this one.
    if (_tip && _tip->parentWidget() != window)
        _hide();
    if (!_tip) {
        _tip = new QLabel(window);
        _tip->setObjectName(QString::fromLatin1(tipName));
        _tip->setTextFormat(Qt::PlainText);
        _tip->setWordWrap(true);
        // Transparent to the mouse, so it never takes the pointer or clicks from the widgets under
        // it.
        _tip->setAttribute(Qt::WA_TransparentForMouseEvents);
        _tip->setFocusPolicy(Qt::NoFocus);
    }
    _for = widget;
    _tip->setText(widget->toolTip());
    // Wide enough for a short tip on one line, never wider than the window leaves room for.
    const int widest = std::max(0, std::min(widestTip, window->width() - 2 * edgeMargin));
    _tip->setMaximumWidth(widest);
    const int width = std::min(widest, _tip->sizeHint().width());
    const QSize size(width, _tip->heightForWidth(width));
    _tip->setGeometry(placeTip(widget, window, size));
    _tip->show();
    _tip->raise();
    // Restarting the timer gives each new tip its full ten seconds.
    _expiry->start();
}

void WindowToolTips::_hide()
{
    _expiry->stop();
    _for = nullptr;
    if (_tip) {
        _tip->hide();
        // The label is deleted later and a fresh one made for the next tip.
        _tip->deleteLater();
        _tip = nullptr;
    }
}
