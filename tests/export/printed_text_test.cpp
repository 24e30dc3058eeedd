/*
 * Tests how printed text is fitted into cells and painted. FittedText::fit is checked directly on
 * a table of cases, in this order: wrap at spaces, break inside words, set smaller down to a
 * floor, then clip. A 33-day full print is then laid out at three widths, and every fitted line of
 * every cell is checked against its column. Finally, rendered sheets are scanned pixel by pixel:
 * red text must stay inside its cell, and a right-to-left name must sit at the left of a title
 * line. Whitespace is stripped before comparing, because breaking a line may drop the space where
 * it breaks.
 */
#include "export_fixtures.h"

#include <printed_document.h>
#include <printed_sheet.h>
#include <printed_text.h>
#include <printed_views.h>
#include <screenshot_controller.h>
#include <timetable_lookups.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

namespace {

// Lets wrapped text compare to the original: "Day 11" fitted as "Day" and "11" joins to "Day11",
// the same as the stripped source.
QString withoutSpaces(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Pixels of the image in the columns [left, right) that are nearly the given colour.
int pixelsOf(const QImage &image, QRgb colour, int left, int right)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Columns are clamped to the image, so a right edge past the width counts up to the last
        // column.
        for (int x = std::max(0, left); x < std::min(right, image.width()); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A tolerance of 40 per channel also counts anti-aliased edge pixels close to the
            // colour.
            count += (std::abs(qRed(pixel) - qRed(colour)) < 40 &&
                      std::abs(qGreen(pixel) - qGreen(colour)) < 40 &&
                      std::abs(qBlue(pixel) - qBlue(colour)) < 40)
                         ? 1
                         : 0;
        }
    }
    return count;
}

} // namespace

TEST(PrintedTextTest, ATextIsBrokenAtWordsThenInsideWordsThenSetSmallerThenClipped)
{
    const PrintedTextStyle style{.pixelSize = 14, .bold = true};
    const struct
    {
        const char *name;
        QString text;
        int width;
        int floor;
        int lines;      // at least this many lines
        bool smaller;   // set below its own size
        bool overflows; // still too wide at the floor
    } cases[] = {
        {"fits on one line", QStringLiteral("Art"), 200, 6, 1, false, false},
        {"wraps at the space", QStringLiteral("Day 11"), 36, 6, 2, false, false},
        {"breaks a long word", QStringLiteral("Computing"), 30, 6, 3, false, false},
        {"no glyph fits: smaller", QStringLiteral("WM"), 7, 4, 2, true, false},
        {"not even at the floor: clipped", QStringLiteral("WM"), 2, 10, 2, true, true},
    };
    for (const auto &c : cases) {
        const FittedText fitted = FittedText::fit(c.text, style, c.width, c.floor);
        EXPECT_EQ(withoutSpaces(fitted.lines.join(QString())), withoutSpaces(c.text)) << c.name;
        EXPECT_GE(fitted.lines.size(), c.lines) << c.name;
        // smaller holds exactly when the size dropped below the style's 14.
        EXPECT_EQ(fitted.pixelSize < 14, c.smaller) << c.name;
        // The size never goes below the floor unless the style was already smaller. With floor 10
        // the result stays at least 10; with floor 4 at least 4.
        EXPECT_GE(fitted.pixelSize, std::min(14, c.floor)) << c.name;
        EXPECT_EQ(fitted.overflows, c.overflows) << c.name;
        // Widths are checked only when the text fits, since clipped text is wider than the column
        // by definition.
        if (!c.overflows) {
            for (double width : fitted.widths)
                EXPECT_LE(width, c.width) << c.name;
        }
    }
    // Words stay whole where they fit.
    EXPECT_EQ(FittedText::fit(QStringLiteral("Day 11"), style, 36, 6).lines,
              (QStringList{QStringLiteral("Day"), QStringLiteral("11")}));
    // A text smaller than the floor keeps its size.
    EXPECT_EQ(FittedText::fit(QStringLiteral("W"), {.pixelSize = 8}, 1, 10).pixelSize, 8);
}

TEST(PrintedTextTest, EveryCellOfAThirtyThreeDayPrintFitsItsColumn)
{
    // Eight classes over 33 days of four periods. Each width gets its own floor from
    // smallestTextPixels.
    const export_fixtures::SchoolData data = export_fixtures::school(8, 33, 4, 2);
    const TimetableLookups lookups(data.subjects, data.teachers);
    for (int width : {1280, 960, 480}) {
        const int floor = PrintedDocument::smallestTextPixels(width);
        const CapturedView view(PrintedViews::fullView(data.pairs(), data.school, lookups),
                                QSize(width, 720), 2.0, floor);
        const PrintedTable &table = *view.sheet().table();
        // Column i spans from columnEdges[i] to columnEdges[i + 1], so its width is their
        // difference.
        const QList<int> &columns = table.columnEdges();
        for (int row = 0; row < table.rowCount(); ++row) {
            const QStringList texts = table.rowTexts(row);
            for (int column = 0; column < texts.size(); ++column) {
                // A cell may hold several lines separated by '\n'. Each one is fitted on its own
                // and looked up by its line index.
                const QStringList lines = texts[column].split(QLatin1Char('\n'));
                for (int line = 0; line < lines.size(); ++line) {
                    const FittedText &fitted = table.fitted(row, column, line);
                    const std::string where = std::to_string(width) + " px, row " +
                                              std::to_string(row) + ", column " +
                                              std::to_string(column);
                    EXPECT_EQ(withoutSpaces(fitted.lines.join(QString())),
                              withoutSpaces(lines[line]))
                        << where;
                    EXPECT_FALSE(fitted.overflows) << where;
                    for (double advance : fitted.widths)
                        EXPECT_LT(advance, columns[column + 1] - columns[column]) << where;
                }
            }
        }
    }
}

TEST(PrintedTextTest, ACellsTextIsNeverPaintedOutsideIt)
{
    // A narrow middle column between two empty ones, its text in red: red shows only inside it,
    // on several lines, and at a floor too large for a glyph to fit, clipped to it.
    const QRgb red = qRgb(0xFF, 0, 0);
    // Floor 6 lets the 30-pixel text shrink until glyphs fit. Floor 40 is above 30, so the text
    // keeps its size, as the first test shows, and must be clipped.
    for (int floor : {6, 40}) {
        PrintedSheet sheet(0);
        // Columns of 60, 24 and 60 fill the 144-pixel-wide view at scale 1, so the middle cell
        // spans x 60 to 84.
        PrintedTable &table = sheet.addTable({60, 24, 60}, Qt::white);
        table.addRow({PrintedCell{},
                      PrintedCell{.lines = {{QStringLiteral("Supercalifragilistic Wednesday"),
                                             {.pixelSize = 30, .bold = true, .color = red}}},
                                  .padding = 2},
                      PrintedCell{}});
        const CapturedView view(std::move(sheet), QSize(144, 100), 1.0, floor);
        const QImage image = view.render();
        // The left check runs through x 60, the middle cell's own left edge. The right check
        // starts at 84, where the middle cell ends.
        EXPECT_EQ(pixelsOf(image, red, 0, 61), 0) << "floor " << floor;
        EXPECT_EQ(pixelsOf(image, red, 84, image.width()), 0) << "floor " << floor;
        // More than 20 red pixels inside shows the text was painted at all, so the zero counts
        // outside mean something.
        EXPECT_GT(pixelsOf(image, red, 61, 84), 20) << "floor " << floor;
    }
}

TEST(PrintedTextTest, TitlesReadLeftToRightWhateverTheScript)
{
    // In a left-to-right line the Hebrew name comes first, at the left, as it does alone; a
    // right-to-left line would put " — Timetable" there instead.
    const QString name = QStringLiteral("\u05DB\u05D9\u05EA\u05D4 \u05D6");
    const auto render = [](const QString &title) {
        PrintedSheet sheet(10);
        sheet.addText(title, {.pixelSize = 28, .bold = true});
        return CapturedView(std::move(sheet), QSize(600, 100), 1.0, 6).render();
    };
    const QImage alone = render(name);
    const QImage titled = render(name + QStringLiteral(" — Timetable"));
    // right becomes the rightmost dark pixel (grey below 200) of the name drawn alone. More than
    // 10 shows something was drawn.
    int right = 0;
    for (int y = 0; y < alone.height(); ++y) {
        for (int x = 0; x < alone.width(); ++x) {
            if (qGray(alone.pixel(x, y)) < 200)
                right = std::max(right, x);
        }
    }
    ASSERT_GT(right, 10);
    // If the line runs left to right, the added " — Timetable" goes after the name, so the name's
    // pixels match exactly in both images.
    EXPECT_EQ(alone.copy(0, 0, right + 1, alone.height()),
              titled.copy(0, 0, right + 1, titled.height()));
    // The same in a table cell of the full print.
    export_fixtures::SchoolData data = export_fixtures::school(1, 1, 1, 1);
    data.school.name = name;
    const TimetableLookups lookups(data.subjects, data.teachers);
    const CapturedView full(PrintedViews::fullView(data.pairs(), data.school, lookups),
                            QSize(600, 300), 1.0, 6);
    const QImage fullImage = full.render();
    int left = fullImage.width();
    // Rows 20 to 39 are scanned for the leftmost dark pixel (grey below 128).
    for (int y = 20; y < 40; ++y) {
        for (int x = 0; x < fullImage.width(); ++x) {
            if (qGray(fullImage.pixel(x, y)) < 128)
                left = std::min(left, x);
        }
    }
    // The title starts at the padding's edge, not at the right.
    EXPECT_LT(left, 40);
}
