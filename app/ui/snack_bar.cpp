#include "snack_bar.h"

#include "style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int widestBar = 640;
constexpr int lowestBar = 48;
constexpr const char *ticketProperty = "_brevantoSnackBarTickets";

} // namespace

SnackBar *SnackBar::showMessage(QWidget *anchor, const QString &text, Kind kind,
                                std::chrono::milliseconds duration)
{
    return showMessage(anchor, text, colorFor(kind), duration);
}

SnackBar *SnackBar::showMessage(QWidget *anchor, const QString &text, const QColor &background,
                                std::chrono::milliseconds duration)
{
    QWidget *host = anchor->window();
    auto *bar = new SnackBar(host, text, background, duration);
    // Tickets count per window, so that the queue keeps the order of the calls.
    const qulonglong ticket = host->property(ticketProperty).toULongLong();
    host->setProperty(ticketProperty, ticket + 1);
    bar->_ticket = ticket;
    if (!current(host))
        bar->_start();
    return bar;
}

SnackBar *SnackBar::current(QWidget *anchor)
{
    // A dismissed message leaves its window at once, so the one started among the window's
    // snack bars is the one on screen; the others wait their turn.
    const auto bars =
        anchor->window()->findChildren<SnackBar *>(QString(), Qt::FindDirectChildrenOnly);
    for (SnackBar *bar : bars) {
        if (bar->_started)
            return bar;
    }
    return nullptr;
}

QColor SnackBar::colorFor(Kind kind)
{
    switch (kind) {
    case Kind::Success:
        return theme::color(theme::successGreen);
    case Kind::Warning:
        return theme::color(theme::partialOrange);
    case Kind::Error:
        return theme::color(theme::errorRed);
    case Kind::Neutral:
        break;
    }
    return theme::color(theme::snackBarNeutral);
}

SnackBar::SnackBar(QWidget *host, const QString &text, const QColor &background,
                   std::chrono::milliseconds duration)
    : QWidget(host), _host(host), _background(background), _duration(duration)
{
    _label = new QLabel(text, this);
    _label->setTextFormat(Qt::PlainText);
    _label->setWordWrap(true);
    Style::setTextStyle(_label, Style::TextStyle::Body, true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(_label, 1);

    _timer = new QTimer(this);
    _timer->setSingleShot(true);
    // A coarse timer may end a message up to 5 % early; each shows for its whole time.
    _timer->setTimerType(Qt::PreciseTimer);
    _timer->setInterval(duration);
    connect(_timer, &QTimer::timeout, this, &SnackBar::dismiss);
    // Waits hidden for its turn, even when its window is shown only later.
    hide();

    host->installEventFilter(this);
}

QString SnackBar::text() const
{
    return _label->text();
}

void SnackBar::dismiss()
{
    _timer->stop();
    hide();
    QPointer<QWidget> host = _host;
    if (_host) {
        _host->removeEventFilter(this);
        setParent(nullptr);
        _host = nullptr;
    }
    deleteLater();
    if (host && _started)
        _showNext(host);
}

void SnackBar::_start()
{
    _started = true;
    _place();
    show();
    raise();
    _timer->start();
}

void SnackBar::_showNext(QWidget *host)
{
    if (current(host))
        return;
    const auto bars = host->findChildren<SnackBar *>(QString(), Qt::FindDirectChildrenOnly);
    SnackBar *next = nullptr;
    for (SnackBar *bar : bars) {
        if (!next || bar->_ticket < next->_ticket)
            next = bar;
    }
    if (next)
        next->_start();
}

void SnackBar::setAction(const QString &label, std::function<void()> act)
{
    auto *button = new QPushButton(label, this);
    button->setObjectName(QStringLiteral("snackBarAction"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: bold; border: none; "
                                         "padding: 4px 8px; background: transparent; }")
                              .arg(theme::color(theme::textOnDark).name()));
    static_cast<QHBoxLayout *>(layout())->addWidget(button, 0, Qt::AlignVCenter);
    connect(button, &QPushButton::clicked, this, [this, act = std::move(act)] {
        dismiss();
        act();
    });
    // Shown at once rather than on the layout's next turn, so that the height placed below
    // already makes room for the text beside the button.
    button->show();
    if (_started)
        _place();
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _host && event->type() == QEvent::Resize)
        _place();
    // A page pushed while the message shows must not cover it; the new child is stacked
    // above everything once it is added, so the message rises after that.
    if (watched == _host && event->type() == QEvent::ChildAdded)
        QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void SnackBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), theme::snackBarRadius, theme::snackBarRadius);
    painter.fillPath(path, _background);
}

void SnackBar::_place()
{
    if (!_host)
        return;
    const int margin = theme::snackBarMargin;
    const int width = std::min(_host->width() - 2 * margin, widestBar);
    const int height = std::max(lowestBar, layout()->heightForWidth(width));
    const int x = (_host->width() - width) / 2;
    const int y = _host->height() - margin - height;
    setGeometry(x, y, std::max(width, 0), height);
}
