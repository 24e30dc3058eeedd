#include "input_rules.h"

#include "app_bar.h"
#include "return_key.h"
#include "theme.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// A control whose value the wheel changes; scroll bars are not among them, they scroll.
bool takesValueFromWheel(const QWidget *widget)
{
    if (qobject_cast<const QScrollBar *>(widget))
        return false;
    return qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractSlider *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget);
}

// A push button drawn filled in an accent: the style sheet's default kind, outside app bars.
bool isFilled(const QWidget *widget)
{
    const auto *button = qobject_cast<const QPushButton *>(widget);
    if (!button || button->isFlat())
        return false;
    const QString kind = button->property("buttonKind").toString();
    if (kind == QLatin1String("filled"))
        return true;
    if (!kind.isEmpty())
        return false;
    for (const QWidget *w = button->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const AppBar *>(w))
            return false;
    return true;
}

void paintFocusRing(QWidget *button)
{
    constexpr qreal inset = theme::focusRingWidth + 1.0;
    QPainter painter(button);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme::color(theme::textOnDark), theme::focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    const QRectF ring = QRectF(button->rect()).adjusted(inset, inset, -inset, -inset);
    const qreal radius = std::min(ring.height(), ring.width()) / 2.0;
    painter.drawRoundedRect(ring, radius, radius);
}

class InputRulesFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            if (auto *widget = qobject_cast<QWidget *>(watched);
                widget && takesValueFromWheel(widget) && widget->focusPolicy() == Qt::WheelFocus)
                // A drop-down that the wheel focuses would take the very turn that passed over
                // it; it takes the focus from clicks and Tab only.
                widget->setFocusPolicy(Qt::StrongFocus);
            break;
        case QEvent::Wheel:
            if (auto *widget = qobject_cast<QWidget *>(watched);
                widget && takesValueFromWheel(widget)) {
                // Ignored, the turn goes on to the parents: the page or dialog scrolls.
                event->ignore();
                return true;
            }
            break;
        case QEvent::Paint:
            if (auto *widget = qobject_cast<QWidget *>(watched);
                widget && !_painting && widget->hasFocus() && isFilled(widget)) {
                // The button paints itself first; the ring goes on top.
                _painting = true;
                static_cast<QObject *>(widget)->event(event);
                _painting = false;
                paintFocusRing(widget);
                return true;
            }
            break;
        case QEvent::ShortcutOverride:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
                QApplication::activePopupWidget()) {
                // Taken as a plain key press, which reaches the popup and closes it, instead
                // of the window's Escape shortcut (back to the page before).
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (ReturnKey::clickFocusedButton(static_cast<QKeyEvent *>(event), watched))
                return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool _painting = false;
};

} // namespace

void InputRules::install()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new InputRulesFilter(qApp));
}
