/*
 * Shows the longest plain-text prefix of a before, name, after text that fits the label's width,
 * cut in the name where it can, and recomputes the shown text on every resize, font, style or
 * margin change. The whole text is kept in three parts, and the shown text is written through
 * QLabel::setText. A tooltip carries the whole text while it is cut.
 */
#include "elided_label.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace {

const QString ellipsis = QStringLiteral("\u2026");

} // namespace

ElidedLabel::ElidedLabel(QWidget *parent) : ElidedLabel(QString(), parent) {}

// A text given here becomes the name part, so all of it may be cut.
ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent), _name(text)
{
    // Plain text, so markup in a user's text is shown as it is written.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    _elide();
}

void ElidedLabel::setFullText(const QString &text)
{
    setFullText(QString(), text, QString());
}

void ElidedLabel::setFullText(const QString &before, const QString &name, const QString &after)
{
    // Setting the same parts again causes no relayout.
    if (before == _before && name == _name && after == _after)
        return;
    _before = before;
    _name = name;
    _after = after;
    updateGeometry();
    _elide();
}

QString ElidedLabel::elide(const QFontMetrics &metrics, const QString &before,
                           const QString &name, const QString &after, int width)
{
    const QString whole = before + name + after;
    if (metrics.horizontalAdvance(whole) <= width)
        return whole;
    const int fixed = metrics.horizontalAdvance(before + after);
    const int room = width - fixed;
    // Example: width 100 and fixed words 70 wide leave room 30. If an ellipsis fits in 30, only
    // the name is cut. Otherwise the whole string is cut at the right.
    if (!name.isEmpty() && room >= metrics.horizontalAdvance(ellipsis))
        return before + metrics.elidedText(name, Qt::ElideRight, room) + after;
    return metrics.elidedText(whole, Qt::ElideRight, width);
}

int ElidedLabel::_chromeWidth() const
{
    const QMargins margins = contentsMargins();
    // A negative indent means automatic in QLabel, so it counts as zero here.
    return margins.left() + margins.right() + 2 * margin() + std::max(indent(), 0);
}

QSize ElidedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(fullText()) + _chromeWidth(),
            QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    // For a text shorter than an ellipsis, the minimum is the text's own width.
    const int least = std::min(fontMetrics().horizontalAdvance(ellipsis),
                               fontMetrics().horizontalAdvance(fullText()));
    return {least + _chromeWidth(), QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    _elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The style sheet sets the font when the label is polished, after it was made.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::ContentsRectChange) {
        updateGeometry();
        _elide();
    }
}

void ElidedLabel::_elide()
{
    const QString shown =
        elide(fontMetrics(), _before, _name, _after, width() - _chromeWidth());
    QLabel::setText(shown);
    // The tooltip stays empty while nothing is cut.
    setToolTip(shown == fullText() ? QString() : fullText());
}
