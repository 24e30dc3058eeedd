/*
 * Drives the timetable grid and the view tab bar through real key presses, mouse moves and
 * resizes, then checks scroll positions, cell rectangles, emitted selections and shown labels.
 * largeWeek builds nine cells per row over thirteen rows, so a 400 by 300 grid has to scroll both
 * ways. The grid tests check that the header row and the label column keep still while the day
 * cells move, and that a grid told to fit its height only scrolls sideways. The tab bar tests
 * check that keyboard selections are reported but those made through setTabs are not, and that a
 * long name is cut while the tooltip shows it whole.
 */
#include "long_name.h"
#include "views_fixture.h"

#include <view_tab_bar.h>

#include <QScrollBar>
#include <QSignalSpy>

namespace {

// A grid of a week larger than its view: eight day columns of twelve periods.
QList<TimetableGridRow> largeWeek()
{
    // Row 0 is the header row; its cells are appended below, one per column.
    QList<TimetableGridRow> rows{{.kind = TimetableGridRow::Kind::Header}};
    // d runs from 0 through 8 inclusive, giving nine cells per row; column 0 is the one the first
    // test expects to stay at the left edge.
    for (int d = 0; d <= 8; ++d)
        rows[0].cells.append(
            {.kind = TimetableGridCell::Kind::Text, .text = QStringLiteral("Day")});
    // Twelve period rows follow the header, so the grid has thirteen rows in all.
    for (int p = 0; p < 12; ++p) {
        TimetableGridRow row;
        for (int d = 0; d <= 8; ++d)
            row.cells.append({.kind = TimetableGridCell::Kind::Free});
        rows.append(row);
    }
    return rows;
}

TEST(ViewWidgetsTest, TheGridScrollsBothWaysWithTheKeyboard)
{
    TimetableGrid grid(TimetableGridLook{});
    grid.setRows(largeWeek());
    grid.resize(400, 300);
    grid.show();
    // Focus is needed so that the key clicks below reach the grid.
    grid.setFocus();

    // Right scrolls sideways and PageDown scrolls down; each is checked by its scroll bar leaving
    // zero.
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_GT(grid.horizontalScrollBar()->value(), 0);
    QTest::keyClick(&grid, Qt::Key_PageDown);
    EXPECT_GT(grid.verticalScrollBar()->value(), 0);
    // The day cells move with the scroll; the header row and the label column stay at the
    // view's edges.
    const TimetableGridLook look;
    // Unscrolled content starts 12 pixels in from each edge, and scrolling shifts it back by the
    // bar's value: with a horizontal value of 40, the origin x is 12 - 40 = -28, and the day
    // columns start labelColumnWidth further right.
    const QPoint origin(12 - grid.horizontalScrollBar()->value(),
                        12 - grid.verticalScrollBar()->value());
    EXPECT_EQ(grid.cellRect(1, 1).topLeft(),
              origin + QPoint(look.labelColumnWidth, look.headerHeight));
    // A header cell follows only the horizontal scroll and stays at y 0.
    EXPECT_EQ(grid.cellRect(0, 1).topLeft(), QPoint(origin.x() + look.labelColumnWidth, 0));
    // A label cell follows only the vertical scroll and stays at x 0.
    EXPECT_EQ(grid.cellRect(1, 0).topLeft(), QPoint(0, origin.y() + look.headerHeight));
    // The corner cell ignores both scrolls.
    EXPECT_EQ(grid.cellRect(0, 0).topLeft(), QPoint(0, 0));
}

TEST(ViewWidgetsTest, AGridThatFitsItsHeightOnlyScrollsSideways)
{
    TimetableGrid grid(TimetableGridLook{});
    grid.setFitsHeight(true);
    grid.setRows(largeWeek());
    grid.resize(400, 100);
    grid.show();
    // Although the grid was resized to 100 pixels high, its height must reach the content's full
    // height, leaving the vertical bar nothing to scroll while the nine columns still overflow 400
    // pixels.
    EXPECT_GE(grid.height(), grid.contentSize().height());
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 0);
    EXPECT_GT(grid.horizontalScrollBar()->maximum(), 0);
}

TEST(ViewWidgetsTest, TheTabBarSelectsWithTheKeyboardAndScrollsToTheSelection)
{
    ViewTabBar bar;
    QStringList labels;
    for (int i = 1; i <= 30; ++i)
        labels << QStringLiteral("Teacher number %1").arg(i);
    // Thirty long labels cannot all fit in 500 pixels, so the bar has to scroll; tab 0 starts
    // selected.
    bar.setTabs(labels, 0);
    bar.resize(500, bar.sizeHint().height());
    bar.show();
    QSignalSpy selected(&bar, &ViewTabBar::currentChanged);

    // Right moves from 0 to 1, End jumps to 29, and Right on the last tab does nothing, so exactly
    // two emissions arrive, carrying 1 and 29.
    QTest::keyClick(&bar, Qt::Key_Right);
    QTest::keyClick(&bar, Qt::Key_End);
    QTest::keyClick(&bar, Qt::Key_Right); // past the end: nothing
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 1);
    EXPECT_EQ(selected.at(1).at(0).toInt(), 29);
    // The last tab has been scrolled into view.
    EXPECT_TRUE(bar.rect().contains(bar.tabRect(29)));

    // Setting the tabs again selects without reporting it.
    bar.setTabs(labels, 3);
    EXPECT_EQ(bar.currentIndex(), 3);
    EXPECT_EQ(selected.size(), 2);
}

TEST(ViewWidgetsTest, TheTabBarCutsALongNameAndShowsItWholeUnderThePointer)
{
    const QString name = longName(QStringLiteral("Mrs "));
    const QStringList labels{QStringLiteral("Ann"), name, QStringLiteral("Bob")};
    ViewTabBar bar;
    bar.resize(800, bar.sizeHint().height());
    bar.show();
    // Tab rectangles and shown labels are only checked once the window has been exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Selected (bold) or not, the long tab leaves room for the others.
    for (const int selected : {0, 1}) {
        // Tags any failure with which tab was selected in that pass.
        SCOPED_TRACE(selected);
        bar.setTabs(labels, selected);
        // Tab 2 must lie inside the bar; on failure the message prints its right edge.
        EXPECT_TRUE(bar.rect().contains(bar.tabRect(2))) << bar.tabRect(2).right();
        EXPECT_LT(bar.tabRect(1).width(), bar.width() / 2);
        // The cut label ends in the ellipsis character, and with that character chopped off it is
        // a prefix of the full name.
        EXPECT_TRUE(bar.shownLabel(1).endsWith(QChar(0x2026)));
        EXPECT_TRUE(name.startsWith(bar.shownLabel(1).chopped(1)));
        EXPECT_EQ(bar.shownLabel(0), QStringLiteral("Ann"));

        // Hovering the cut tab sets the bar's tooltip to the whole name; hovering a tab shown
        // whole clears it.
        QTest::mouseMove(&bar, bar.tabRect(1).center());
        EXPECT_EQ(bar.toolTip(), name);
        QTest::mouseMove(&bar, bar.tabRect(2).center());
        EXPECT_EQ(bar.toolTip(), QString()) << "a name shown whole needs no tooltip";
    }
}

} // namespace
