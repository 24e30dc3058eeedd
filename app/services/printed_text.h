#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

class QPainter;
class QRect;

// How one printed text looks. A pixel size of 0 and an invalid colour mean the body text of a
// white surface.
struct PrintedTextStyle
{
    int pixelSize = 0;
    bool bold = false;
    QColor color;

    int size() const;
    QFont font() const { return font(size()); }
    QFont font(int pixelSize) const;
    QColor penColor() const;
};

// A text made to fit a width without losing a character: broken into lines at word boundaries,
// then inside words that are wider than the width, then set smaller down to a floor; what is
// still wider than the width at the floor is clipped when painted. An empty text still takes
// one line's height. Lines read left to right whatever the script.
struct FittedText
{
    QStringList lines;
    QList<double> widths;
    int pixelSize = 0;
    bool bold = false;
    int lineHeight = 0;
    int ascent = 0;
    // Some line is wider than the width even at the floor.
    bool overflows = false;

    int height() const
    {
        return lineHeight * static_cast<int>(std::max<qsizetype>(1, lines.size()));
    }

    // floorPixelSize: the smallest size it may be set at; a text whose own size is smaller is
    // never shrunk.
    static FittedText fit(const QString &text, const PrintedTextStyle &style, int width,
                          int floorPixelSize);
};

// Fonts for painting on one thread: a font carries caches that threads must not share, so each
// thread that paints printed texts makes its own.
class PrintedFonts
{
public:
    const QFont &font(int pixelSize, bool bold);

private:
    QHash<int, QFont> m_fonts;
};

// Paints the fitted text's lines from the top of `area`, each aligned horizontally within it
// (left, centre or right), never outside it.
void paintFittedText(QPainter &painter, PrintedFonts &fonts, const FittedText &text,
                     const QRect &area, Qt::Alignment alignment, const QColor &color);
