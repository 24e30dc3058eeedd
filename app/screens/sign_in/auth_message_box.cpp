/*
 * Draws the sign-in form's message as a rounded, bordered box whose colours come from the error
 * flag and whose height follows the wrapped text. setMessage stores the text and flag, then asks
 * the layout to measure again and repaints. heightForWidth and paintEvent use the same padding and
 * text flags, so the height reserved for the text matches the text that is drawn.
 */
#include "auth_message_box.h"

#include <theme.h>

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int padding = 12;
constexpr int radius = 8;
constexpr int textPixels = 13;
constexpr int textFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

AuthMessageBox::AuthMessageBox(QWidget *parent) : QWidget(parent)
{
    QFont f = font();
    f.setPixelSize(textPixels);
    setFont(f);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AuthMessageBox::setMessage(const QString &text, bool error)
{
    _text = text;
    _error = error;
    updateGeometry();
    update();
}

QColor AuthMessageBox::fillColor() const
{
    return theme::color(_error ? theme::errorContainer : theme::successContainer);
}

QColor AuthMessageBox::borderColor() const
{
    return theme::color(_error ? theme::errorRed : theme::successGreen);
}

QColor AuthMessageBox::textColor() const
{
    return theme::color(_error ? theme::onErrorContainer : theme::onSuccessContainer);
}

int AuthMessageBox::heightForWidth(int width) const
{
    // A height of 10000 is only an upper bound so that word wrapping can run. For a width of 320
    // the text wraps within 296 pixels, and two lines of height h give 2h + 24.
    const QRect text =
        fontMetrics().boundingRect(QRect(0, 0, width - 2 * padding, 10000), textFlags, _text);
    return text.height() + 2 * padding;
}

QSize AuthMessageBox::sizeHint() const
{
    const int width = 320;
    return {width, heightForWidth(width)};
}

QSize AuthMessageBox::minimumSizeHint() const
{
    // At the smallest size the box holds one line of text inside the padding on every side.
    return {2 * padding, fontMetrics().height() + 2 * padding};
}

QRect AuthMessageBox::_textRect(const QRect &box) const
{
    return box.adjusted(padding, padding, -padding, -padding);
}

void AuthMessageBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the 1-pixel border on pixel centres, so it stays sharp and inside
    // the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(path, fillColor());
    painter.setPen(QPen(borderColor(), 1));
    painter.drawPath(path);
    painter.setPen(textColor());
    painter.drawText(_textRect(rect()), textFlags, _text);
}
