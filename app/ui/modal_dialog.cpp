#include "modal_dialog.h"

#include "card.h"
#include "confirmation_dialog.h"
#include "dialog_answer.h"
#include "input_rules.h"
#include "return_key.h"
#include "style.h"
#include "theme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int widestSurface = 560;
constexpr int narrowestSurface = 280;
// Space kept between the surface and the window's edges.
constexpr int windowMargin = 24;
constexpr int narrowWindowMargin = 12;
// A body squeezed by a short window still shows this much of itself, scrolling the rest.
constexpr int lowestBody = 48;
constexpr QMargins surfacePadding{24, 24, 24, 16};
constexpr int sectionSpacing = 16;

} // namespace

ModalDialog::ModalDialog(QWidget *anchor, const QString &title)
    : QWidget(anchor->window()), _host(anchor->window()), _anchor(anchor)
{
    setObjectName(QStringLiteral("modalDialog"));
    setAccessibleName(title);
    hide();
    InputRules::install();

    _surface = new Card(this);
    _surface->setObjectName(QStringLiteral("dialogSurface"));
    _surface->setFillColor(theme::color(theme::dialogSurface));
    _surface->layout()->setContentsMargins(Card::shadowMargins + surfacePadding);

    _title = new QLabel(title, _surface);
    _title->setObjectName(QStringLiteral("dialogTitle"));
    _title->setTextFormat(Qt::PlainText);
    _title->setWordWrap(true);
    _title->setVisible(!title.isEmpty());
    Style::setTextStyle(_title, Style::TextStyle::Headline);

    _body = new QWidget;
    _body->setObjectName(QStringLiteral("dialogBody"));
    _bodyLayout = new QVBoxLayout(_body);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _bodyLayout->setSpacing(12);
    _scroll = new QScrollArea(_surface);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The controls inside take the focus, not the area around them.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setWidget(_body);

    _buttons = new QHBoxLayout;
    _buttons->setContentsMargins(0, 0, 0, 0);
    _buttons->setSpacing(8);
    _buttons->addStretch(1);

    QVBoxLayout *column = _surface->contentLayout();
    column->setSpacing(sectionSpacing);
    column->addWidget(_title);
    column->addWidget(_scroll);
    column->addLayout(_buttons);

    _host->installEventFilter(this);
    // A body that grows or shrinks while open (a form adding rows) is placed again.
    _body->installEventFilter(this);
    connect(anchor, &QObject::destroyed, this, [this] {
        // The page that asked is gone, so nobody wants the answer beyond "no".
        reject();
        deleteLater();
    });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { _keepFocusInside(now); });
}

ModalDialog::~ModalDialog()
{
    if (_host)
        _host->removeEventFilter(this);
}

QString ModalDialog::title() const
{
    return _title->text();
}

void ModalDialog::setTitle(const QString &title)
{
    _title->setText(title);
    _title->setVisible(!title.isEmpty());
    setAccessibleName(title);
    _place();
}

QPushButton *ModalDialog::addButton(const QString &text, ButtonRole role)
{
    auto *button = new QPushButton(text, _surface);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    Style::setButtonKind(button, Style::ButtonKind::Text);
    if (role == ButtonRole::Accept)
        connect(button, &QPushButton::clicked, this, &ModalDialog::accept);
    else if (role == ButtonRole::Reject)
        connect(button, &QPushButton::clicked, this, &ModalDialog::reject);
    _buttons->addWidget(button);
    return button;
}

void ModalDialog::setDefaultButton(QPushButton *button)
{
    _defaultButton = button;
}

void ModalDialog::setInitialFocus(QWidget *widget)
{
    _initialFocus = widget;
}

void ModalDialog::open()
{
    if (_open || !_host)
        return;
    _open = true;
    _result = Rejected;
    QWidget *focused = QApplication::focusWidget();
    _focusBefore = FocusReturn::of(
        focused && focused->window() == _host ? focused : _host->focusWidget(), _host);
    // Centred when it opens.
    _placedTop = -1;
    setGeometry(_host->rect());
    _place();
    show();
    raise();

    QWidget *first =
        _initialFocus && _initialFocus->isVisibleTo(this) ? _initialFocus.data() : nullptr;
    if (!first) {
        const QList<QWidget *> controls = _focusableControls();
        first = controls.isEmpty() ? nullptr : controls.first();
    }
    if (first)
        first->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void ModalDialog::done(int result)
{
    if (!_open)
        return;
    _open = false;
    _result = result;
    hide();
    // Back where it was, or, when the page made that control anew meanwhile (a list rebuilt
    // as the cloud answered), on the control that took its place.
    _focusBefore.restore();
    Q_EMIT finished(result);
    if (result == Accepted)
        Q_EMIT accepted();
    else if (result == Rejected)
        Q_EMIT rejected();
    deleteLater();
}

QCoro::Task<int> ModalDialog::exec()
{
    open();
    return DialogAnswer::wait(this);
}

QRect ModalDialog::surfaceGeometry() const
{
    return _surface->geometry().marginsRemoved(Card::shadowMargins);
}

bool ModalDialog::event(QEvent *event)
{
    // Shortcuts of the page behind (Escape or Alt+Left for back, say) must not act while the
    // dialog is up; the keys reach the dialog's controls as plain key presses instead.
    if (event->type() == QEvent::ShortcutOverride && _open) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool ModalDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _body && event->type() == QEvent::LayoutRequest && _open)
        _place();
    if (watched == _host) {
        if (event->type() == QEvent::Resize && _open) {
            setGeometry(_host->rect());
            _place();
        }
        // A key that reaches the window itself, with no focus anywhere, is not for the page.
        if (event->type() == QEvent::ShortcutOverride && _open && _isTopDialog()) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ModalDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::withOpacity(theme::scrim, theme::scrimOpacity));
}

void ModalDialog::keyPressEvent(QKeyEvent *event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        _dismiss();
        event->accept();
        return;
    }
    if (ReturnKey::handle(event, this, _defaultButton))
        return;
    // Nothing the dialog leaves unhandled goes on to the window behind it.
    event->accept();
}

void ModalDialog::mousePressEvent(QMouseEvent *event)
{
    _pressedOnScrim = !surfaceGeometry().contains(event->position().toPoint());
    event->accept();
}

void ModalDialog::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a click that starts and ends beside the surface dismisses: a drag out of a field
    // must not.
    const bool onScrim = !surfaceGeometry().contains(event->position().toPoint());
    if (_pressedOnScrim && onScrim && event->button() == Qt::LeftButton)
        _dismiss();
    _pressedOnScrim = false;
    event->accept();
}

void ModalDialog::_dismiss()
{
    if (!_open || (_discardQuestion && _discardQuestion->isOpen()))
        return;
    if (!hasUnsavedEdits()) {
        reject();
        return;
    }
    // Asked over the dialog itself, so that the question goes when the dialog goes.
    _discardQuestion = ConfirmationDialog::discardQuestion(this);
    connect(_discardQuestion, &ModalDialog::accepted, this, &ModalDialog::reject);
    _discardQuestion->open();
}

void ModalDialog::closeEvent(QCloseEvent *event)
{
    reject();
    event->accept();
}

bool ModalDialog::focusNextPrevChild(bool next)
{
    const QList<QWidget *> controls = _focusableControls();
    if (controls.isEmpty())
        return true;
    const qsizetype at = controls.indexOf(QApplication::focusWidget());
    qsizetype target = 0;
    if (at < 0)
        target = next ? 0 : controls.size() - 1;
    else
        target = (at + (next ? 1 : controls.size() - 1)) % controls.size();
    QWidget *widget = controls.at(target);
    widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // A control scrolled out of a squeezed body comes into view.
    if (_body->isAncestorOf(widget))
        _scroll->ensureWidgetVisible(widget);
    return true;
}

QList<QWidget *> ModalDialog::_focusableControls() const
{
    QList<QWidget *> controls;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || controls.contains(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this) &&
            !w->focusProxy())
            controls << w;
    }
    // The body's controls first, then the buttons, whatever order they were made in.
    std::stable_partition(controls.begin(), controls.end(),
                          [this](QWidget *w) { return _body->isAncestorOf(w); });
    return controls;
}

QList<ModalDialog *> ModalDialog::openDialogs(const QWidget *window)
{
    QList<ModalDialog *> open;
    if (!window)
        return open;
    // Raised when it opens, so the last open one among the window's children is on top.
    const QList<ModalDialog *> dialogs =
        window->findChildren<ModalDialog *>(Qt::FindDirectChildrenOnly);
    for (ModalDialog *dialog : dialogs) {
        if (dialog->isOpen())
            open << dialog;
    }
    return open;
}

bool ModalDialog::_isTopDialog() const
{
    const QList<ModalDialog *> open = openDialogs(_host);
    return !open.isEmpty() && open.last() == this;
}

void ModalDialog::_keepFocusInside(QWidget *now)
{
    if (!_open || !now || now == this || isAncestorOf(now) || now->window() != _host.data() ||
        !_isTopDialog())
        return;
    // The page behind the scrim got the focus (the window was activated again, or the page
    // moved it itself): take it back on the next turn, outside the focus change.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!_open)
                return;
            QWidget *focused = QApplication::focusWidget();
            if (focused && (focused == this || isAncestorOf(focused)))
                return;
            QWidget *target =
                _initialFocus && _initialFocus->isVisibleTo(this) ? _initialFocus.data() : nullptr;
            if (!target) {
                const QList<QWidget *> controls = _focusableControls();
                target = controls.isEmpty() ? this : controls.first();
            }
            target->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void ModalDialog::_place()
{
    if (!_host)
        return;
    const QSize area = size();
    const int margin = area.width() < 480 ? narrowWindowMargin : windowMargin;
    const QMargins chrome = _surface->layout()->contentsMargins();
    const int width = std::clamp(area.width() - 2 * margin,
                                 std::min(narrowestSurface, area.width()), widestSurface);
    const int inner = width - chrome.left() - chrome.right();

    const int titleHeight = _title->isVisibleTo(this) ? _title->heightForWidth(inner) : 0;
    const int buttonsHeight = _buttons->sizeHint().height();
    int fixed = chrome.top() + chrome.bottom() + buttonsHeight + sectionSpacing;
    if (titleHeight > 0)
        fixed += titleHeight + sectionSpacing;

    QLayout *body = _bodyLayout;
    const int naturalBody = body->hasHeightForWidth() ? body->totalHeightForWidth(inner)
                                                      : body->totalSizeHint().height();
    const int room = area.height() - 2 * margin - fixed;
    const int bodyHeight = std::max(std::min(naturalBody, room), std::min(naturalBody, lowestBody));
    _scroll->setFixedHeight(bodyHeight);

    const int height = fixed + bodyHeight;
    // The painted surface is what sits in the middle; its shadow hangs lower than it rises.
    const QMargins shadow = Card::shadowMargins;
    const int x = (area.width() - width + shadow.left() - shadow.right()) / 2;
    const int paintedHeight = height - shadow.top() - shadow.bottom();
    int y = std::max(0, (area.height() - paintedHeight) / 2 - shadow.top());
    // Once shown, a dialog whose content grows or shrinks keeps its top edge where it is, so
    // that nothing jumps under the pointer; it moves up only as far as a taller body needs.
    if (_placedTop >= 0 && _placedIn == area)
        y = std::max(0, std::min(_placedTop, area.height() - margin - height + shadow.bottom()));
    _placedTop = y;
    _placedIn = area;
    _surface->setGeometry(x, y, width, height);
    update();
}
