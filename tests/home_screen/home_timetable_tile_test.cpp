/*
 * Shows a 260-pixel-wide timetable tile whose subtitle is far too long for it. It checks that the
 * visible label is cut to one line ending in an ellipsis, while subtitle() still returns the full
 * text. After the tile is widened, the label must show the whole text again, and the tile's
 * minimum size hint must stay narrower than the full subtitle.
 */
#include "home_timetable_tile.h"

#include "theme.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(HomeTimetableTileTest, CutsALongSubtitleToOneLineAndKeepsTheWholeText)
{
    const QString subtitle =
        QStringLiteral("40 periods \u00b7 7A, 7B, 7C, 8A, 8B, 8C, 9A, 9B, 9C, 10A, 10B, 10C");
    std::unique_ptr<HomeTimetableTile> tile(HomeTimetableTile::withLetter(
        QStringLiteral("A"), theme::teachersAccent, QStringLiteral("Ann"), subtitle));
    tile->resize(260, 100);
    tile->show();
    // Waiting for the window to be exposed makes sure the label has its real width before the
    // elided text is measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tile.get()));
    const auto *shown = tile->findChild<QLabel *>(QStringLiteral("tileSubtitle"));
    ASSERT_NE(shown, nullptr);

    EXPECT_EQ(tile->subtitle(), subtitle);
    // U+2026 is the horizontal ellipsis character that the cut text must end with.
    EXPECT_TRUE(shown->text().endsWith(QChar(0x2026)));
    EXPECT_LT(shown->text().size(), subtitle.size());
    // The cut text must fit in the label's width when drawn with the label's own font.
    EXPECT_LE(shown->fontMetrics().horizontalAdvance(shown->text()), shown->width());

    // Wide enough again, the whole text shows.
    tile->resize(1200, 100);
    // The label may be re-elided through later events after the resize, so the test polls for up
    // to five seconds instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown->text() == subtitle; }, 5000));
    EXPECT_EQ(shown->text(), subtitle);
    // The tile never asks for the subtitle's full width.
    EXPECT_LT(tile->minimumSizeHint().width(), shown->fontMetrics().horizontalAdvance(subtitle));
}

} // namespace
