#include "printed_text.h"

#include <theme.h>

#include <QFontMetrics>
#include <QPainter>

QFont PrintedTextStyle::font() const
{
    QFont result(QString::fromLatin1(theme::fontFamily));
    result.setPixelSize(pixelSize > 0 ? pixelSize : theme::bodyFontPixels);
    result.setBold(bold);
    return result;
}

QColor PrintedTextStyle::penColor() const
{
    return color.isValid() ? color : theme::color(theme::textPrimary);
}

PrintedText::PrintedText(QString text, PrintedTextStyle style, Qt::Alignment alignment,
                         QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_style(style), m_font(style.font()),
      m_alignment(alignment)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int PrintedText::heightForWidth(int width) const
{
    const QFontMetrics metrics(m_font);
    if (m_text.isEmpty())
        return metrics.height();
    return metrics
        .boundingRect(QRect(0, 0, std::max(width, 1), 1 << 20), Qt::TextWordWrap | m_alignment,
                      m_text)
        .height();
}

QSize PrintedText::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

QSize PrintedText::minimumSizeHint() const
{
    return {0, QFontMetrics(m_font).height()};
}

void PrintedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_style.penColor());
    painter.drawText(rect(), Qt::TextWordWrap | m_alignment, m_text);
}
