/*
 * Builds an outlined field from three parts: a line edit, an error label under it, and a painted
 * label that floats over the edit's top border. _updateFloatingLabel chooses, from focus, text and
 * error, whether the label floats, its colour and the edit's placeholder. It runs on text changes,
 * on focus changes caught by the event filter, and from each setter. The floating label is not in
 * the layout, so _placeOverlays moves it whenever the field or the edit moves or resizes.
 */
#include "text_field.h"

#include "material_icons.h"
#include "style.h"
#include "theme.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int labelPixels = 12;
constexpr int labelPadding = 4;
// The label sits on the box's top border, half above it.
constexpr int labelHalfHeight = 8;
constexpr int iconSize = 20;

// The label drawn across the top border with the card's colour behind it, so that the border
// seems to open for it, as outlined Material fields do.
class FloatingLabel : public QWidget
{
public:
    FloatingLabel(QString text, QWidget *parent) : QWidget(parent), _text(std::move(text))
    {
        // Clicks pass to the widget beneath, so pressing on the floating label still reaches the
        // line edit.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont f = font();
        f.setPixelSize(labelPixels);
        setFont(f);
        // Measured once from the text: 2 × 8 = 16 pixels high, and the text's width plus 4 pixels
        // on each side.
        setFixedSize(fontMetrics().horizontalAdvance(_text) + 2 * labelPadding,
                     2 * labelHalfHeight);
    }

    void setColor(const QColor &color)
    {
        _color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The surface fill covers the border line behind the text, which makes the border seem to
        // open.
        painter.fillRect(rect(), theme::color(theme::surface));
        painter.setPen(_color);
        painter.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    QString _text;
    QColor _color = theme::color(theme::textSecondary);
};

} // namespace

TextField::TextField(const QString &label, char16_t icon, const QString &objectName,
                     QWidget *parent)
    : QWidget(parent), _label(label), _icon(icon)
{
    setObjectName(objectName + QStringLiteral("Box"));
    auto *layout = new QVBoxLayout(this);
    // The top margin of half the label's height leaves room for the label's upper half above the
    // edit's border.
    layout->setContentsMargins(0, labelHalfHeight, 0, 0);
    layout->setSpacing(4);

    _edit = new QLineEdit(this);
    _edit->setObjectName(objectName);
    _edit->setPlaceholderText(label);
    // With icon 0 no leading action is made and _leading stays null; setAccentColor and
    // _placeOverlays both check for that.
    if (icon != 0) {
        _leading = _edit->addAction(
            MaterialIcons::icon(icon, theme::color(theme::textSecondary), iconSize),
            QLineEdit::LeadingPosition);
    }
    // The field learns of the edit's focus, move and resize events only through this filter.
    _edit->installEventFilter(this);
    layout->addWidget(_edit);

    _error = new QLabel(this);
    _error->setObjectName(objectName + QStringLiteral("Error"));
    _error->setTextFormat(Qt::PlainText);
    _error->setWordWrap(true);
    _error->setContentsMargins(theme::fieldRadius, 0, 0, 0);
    Style::setTextStyle(_error, Style::TextStyle::Error);
    _error->hide();
    layout->addWidget(_error);

    // Made after the edit and raised, so it draws on top of the edit's border.
    _floatingLabel = new FloatingLabel(label, this);
    _floatingLabel->raise();
    connect(_edit, &QLineEdit::textChanged, this, [this] { _updateFloatingLabel(); });
    // A new field is empty and unfocused, so the label starts hidden and the edit shows the label
    // as its placeholder.
    _updateFloatingLabel();
}

QString TextField::text() const
{
    return _edit->text();
}

void TextField::setText(const QString &text)
{
    _edit->setText(text);
}

void TextField::setAccentColor(const QColor &accent)
{
    _accent = accent;
    // Without a leading icon there is nothing to recolour; the accent then tints only the focused
    // label.
    if (_leading)
        _leading->setIcon(MaterialIcons::icon(_icon, accent, iconSize));
    _updateFloatingLabel();
}

QAction *TextField::addTrailingAction(const QIcon &icon)
{
    QAction *action = _edit->addAction(icon, QLineEdit::TrailingPosition);
    // The line edit makes a tool button for the action; naming it lets it be found and pressed
    // like any other control.
    for (QObject *object : action->associatedObjects()) {
        if (auto *button = qobject_cast<QToolButton *>(object)) {
            _trailing = button;
            _trailing->setObjectName(_edit->objectName() + QStringLiteral("Trailing"));
            _trailing->setCursor(Qt::PointingHandCursor);
        }
    }
    return action;
}

void TextField::setErrorText(const QString &message)
{
    _errorText = message;
    _error->setText(message);
    // An empty message hides the error label and clears the edit's error state; clearError relies
    // on this.
    _error->setVisible(!message.isEmpty());
    Style::setFieldError(_edit, !message.isEmpty());
    _updateFloatingLabel();
}

bool TextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        _updateFloatingLabel();
    if (watched == _edit && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        _placeOverlays();
    // The event is passed on rather than consumed, so the line edit still handles its own focus
    // and geometry.
    return QWidget::eventFilter(watched, event);
}

void TextField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _placeOverlays();
}

void TextField::_placeOverlays()
{
    // Over the start of the text, past the leading icon.
    const int x = _edit->x() + theme::fieldRadius + (_leading ? iconSize + labelPadding : 0);
    // Subtracting 8 puts the label's middle on the edit's top edge.
    _floatingLabel->move(x, _edit->y() - labelHalfHeight);
}

void TextField::setHint(const QString &hint)
{
    _hint = hint;
    _updateFloatingLabel();
}

void TextField::_updateFloatingLabel()
{
    const bool focused = _edit->hasFocus();
    const bool floating = focused || !_edit->text().isEmpty();
    // While the label floats it must not be shown twice inside the box; the hint takes its place.
    _edit->setPlaceholderText(floating ? _hint : _label);
    // Error red outranks focus. Focus takes the accent if one was set, or navy otherwise. In every
    // other case the label is grey.
    QRgb colour = theme::textSecondary;
    if (!_errorText.isEmpty())
        colour = theme::errorRed;
    else if (focused)
        colour = _accent ? _accent->rgba() : theme::navy;
    // The constructor always stores a FloatingLabel here, and this cast relies on it.
    static_cast<FloatingLabel *>(_floatingLabel)->setColor(theme::color(colour));
    _floatingLabel->setVisible(floating);
    // Raised again so it stays above the edit after any restacking.
    _floatingLabel->raise();
}
