#include "wrapped_label.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// A line of a wrapped label is never asked to be wider than this, so that a long question
// reads as a paragraph where there is room.
constexpr int widestLine = 480;

} // namespace

WrappedLabel::WrappedLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QMargins WrappedLabel::_chrome() const
{
    const int gap = margin();
    return contentsMargins() + QMargins(gap, gap, gap, gap);
}

qreal WrappedLabel::_layOut(QTextLayout &layout, qreal width) const
{
    QString text = this->text();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(text);
    layout.setFont(font());
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal leading = fontMetrics().leading();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height() + leading;
    }
    layout.endLayout();
    return height;
}

bool WrappedLabel::hasHeightForWidth() const
{
    return true;
}

int WrappedLabel::heightForWidth(int width) const
{
    const QMargins chrome = _chrome();
    QTextLayout layout;
    const qreal inner = std::max(1, width - chrome.left() - chrome.right());
    return int(std::ceil(_layOut(layout, inner))) + chrome.top() + chrome.bottom();
}

QSize WrappedLabel::sizeHint() const
{
    const QMargins chrome = _chrome();
    // As wide as the longest line unbroken, up to a comfortable paragraph.
    int natural = 0;
    for (const QString &line : text().split(QLatin1Char('\n')))
        natural = std::max(natural, fontMetrics().horizontalAdvance(line));
    const int width = std::min(natural + 1, widestLine) + chrome.left() + chrome.right();
    return {width, heightForWidth(width)};
}

QSize WrappedLabel::minimumSizeHint() const
{
    // Any width will do: the text takes more lines.
    const QMargins chrome = _chrome();
    return {fontMetrics().maxWidth() + chrome.left() + chrome.right(),
            fontMetrics().height() + chrome.top() + chrome.bottom()};
}

void WrappedLabel::paintEvent(QPaintEvent *event)
{
    // The frame and the style sheet's background, as a label draws them; the text is ours.
    QFrame::paintEvent(event);
    const QRect box = contentsRect().marginsRemoved(
        QMargins(margin(), margin(), margin(), margin()));
    QTextLayout layout;
    _layOut(layout, box.width());
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   foregroundRole()));
    layout.draw(&painter, box.topLeft());
}
