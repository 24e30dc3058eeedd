/*
 * Fits printed texts to a width and paints them. FittedText::fit breaks the text into lines at the
 * style's own pixel size, then at each smaller size down to the floor, and keeps the first size at
 * which no line is wider than the width, or else the floor. paintFittedText draws those stored
 * lines with a font from a per-thread PrintedFonts cache keyed by size and weight, and clips only
 * when a line overflows or the lines are taller than the area.
 */
#include "printed_text.h"

#include <theme.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

int PrintedTextStyle::size() const
{
    // A pixel size of 0 or below falls back to the theme's body size.
    return pixelSize > 0 ? pixelSize : theme::bodyFontPixels;
}

QFont PrintedTextStyle::font(int size) const
{
    QFont result(QString::fromLatin1(theme::fontFamily));
    // Clamped to at least 1 pixel, so a zero or negative size still gives a font with a usable
    // size.
    result.setPixelSize(std::max(1, size));
    result.setBold(bold);
    return result;
}

QColor PrintedTextStyle::penColor() const
{
    return color.isValid() ? color : theme::color(theme::textPrimary);
}

namespace {

// The text broken into lines at `width` with `font`: at word boundaries where it can, inside a
// word where the word alone is wider than the width. Each line without its trailing spaces.
FittedText breakLines(const QString &text, const QFont &font, int width)
{
    FittedText fitted;
    const QFontMetricsF metrics(font);
    // Rounded up to whole pixels, so lines stacked at integer baselines never overlap.
    fitted.lineHeight = static_cast<int>(std::ceil(metrics.height()));
    fitted.ascent = static_cast<int>(std::ceil(metrics.ascent()));
    // An empty text gets no lines but keeps lineHeight, which is why FittedText::height still
    // reports one line for it.
    if (text.isEmpty())
        return fitted;
    QString source = text;
    // Explicit line breaks become Unicode line separators, which QTextLayout treats as forced
    // breaks inside one paragraph.
    source.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(source, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        QString piece = source.mid(line.textStart(), line.textLength());
        // Trailing spaces and the separator are dropped, so the widths used for alignment and for
        // the overflow test cover only visible characters.
        while (!piece.isEmpty() && (piece.back().isSpace() || piece.back() == QChar::LineSeparator))
            piece.chop(1);
        const double advance = metrics.horizontalAdvance(piece);
        fitted.lines.append(piece);
        fitted.widths.append(advance);
        // The 0.01 tolerance keeps a line measured at the width plus floating-point noise from
        // counting as an overflow.
        fitted.overflows = fitted.overflows || advance > width + 0.01;
    }
    layout.endLayout();
    return fitted;
}

} // namespace

FittedText FittedText::fit(const QString &text, const PrintedTextStyle &style, int width,
                           int floorPixelSize)
{
    const int own = style.size();
    // The floor never exceeds the style's own size, so a text is never enlarged: own 10 with
    // floorPixelSize 12 gives floor 10 and a single try; floorPixelSize 0 gives floor 1.
    const int floor = std::min(own, std::max(1, floorPixelSize));
    FittedText fitted;
    // With own 14 and floor 9 the sizes 14, 13 and so on are tried in turn; if every size
    // overflows, the result is the one laid out at 9, with overflows still set.
    for (int size = own; size >= floor; --size) {
        fitted = breakLines(text, style.font(size), width);
        fitted.pixelSize = size;
        // Only a single character wider than the width is left over once words are broken.
        if (!fitted.overflows)
            break;
    }
    fitted.bold = style.bold;
    return fitted;
}

const QFont &PrintedFonts::font(int pixelSize, bool bold)
{
    // Bold sets only the lowest bit, so each size and weight gets its own key: 12 regular is 24,
    // 12 bold is 25.
    const int key = pixelSize * 2 + (bold ? 1 : 0);
    auto found = m_fonts.find(key);
    if (found == m_fonts.end())
        found = m_fonts.insert(key, PrintedTextStyle{.pixelSize = pixelSize, .bold = bold}.font());
    return *found;
}

void paintFittedText(QPainter &painter, PrintedFonts &fonts, const FittedText &text,
                     const QRect &area, Qt::Alignment alignment, const QColor &color)
{
    if (text.lines.isEmpty())
        return;
    const bool clip = text.overflows || text.height() > area.height();
    if (clip) {
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
    }
    painter.setFont(fonts.font(text.pixelSize, text.bold));
    painter.setPen(color);
    painter.setLayoutDirection(Qt::LeftToRight);
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        // An overflowing line has a negative free width; the max(0) below keeps it at the area's
        // left, so the clip cuts its right end.
        const double free = area.width() - text.widths[i];
        double x = area.left();
        if (alignment & Qt::AlignHCenter)
            x += std::max(0.0, free / 2);
        else if (alignment & Qt::AlignRight)
            x += std::max(0.0, free);
        const int baseline = area.top() + static_cast<int>(i) * text.lineHeight + text.ascent;
        painter.drawText(QPointF(x, baseline), text.lines[i]);
    }
    if (clip)
        painter.restore();
}
