#include "school_samples.h"
#include "views_fixture.h"

#include <all_timetables_screen.h>
#include <full_timetable_screen.h>
#include <teacher_timetable_screen.h>
#include <timetable_view_screen.h>

#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

using namespace samples;

namespace {

// Notches of the mouse wheel over the part of a widget in view, delivered as the window system
// delivers them: to the widget under the pointer first and, when it ignores them, on to its
// parents. Negative values turn the wheel down and to the right.
void turnWheel(QWidget *widget, QPoint notches)
{
    const QPointF at = QRectF(widget->visibleRegion().boundingRect()).center();
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), notches * 120, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(widget, &event);
}

// The scroll area that scrolls the grid's rows: the grid itself, or the page around a grid
// that is as tall as its rows.
QAbstractScrollArea *verticalScroller(TimetableGrid *grid)
{
    if (grid->verticalScrollBar()->maximum() > 0)
        return grid;
    for (QWidget *w = grid->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            return area;
    return nullptr;
}

// Turns the wheel over the grid until the bar has gone as far as asked.
void wheelUntil(TimetableGrid *grid, QScrollBar *bar, QPoint notch, int value)
{
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_LE(value, bar->maximum());
    for (int turn = 0; turn < 500 && bar->value() < value; ++turn)
        turnWheel(grid->viewport(), notch);
    ASSERT_GE(bar->value(), value);
}

struct Holders
{
    std::shared_ptr<SchoolProvider> school;
    std::shared_ptr<AccountProvider> account;
    TimetablePrinting printing;
};

struct ViewCase
{
    const char *name;
    int classes;
    int days;
    QSize window;
    std::function<QWidget *(const Holders &)> open;
};

void PrintTo(const ViewCase &c, std::ostream *os)
{
    *os << c.name;
}

class PinnedHeadingsTest : public AccountViewsFixture,
                           public ::testing::WithParamInterface<ViewCase>
{
protected:
    std::unique_ptr<QWidget> screen;

    void TearDown() override
    {
        screen.reset();
        AccountViewsFixture::TearDown();
    }
};

TEST_P(PinnedHeadingsTest, ScrolledToTheMiddleTheDaysClassesAndBandStayInView)
{
    const ViewCase &c = GetParam();
    load(largeSchool(c.classes, c.days, 10));
    screen.reset(c.open(Holders{provider, account, printing()}));
    screen->resize(c.window);
    screen->show();
    auto *grid = screen->findChild<TimetableGrid *>();
    ASSERT_NE(grid, nullptr);
    QAbstractScrollArea *scroller = verticalScroller(grid);
    ASSERT_NE(scroller, nullptr);

    // Halfway down a grid that scrolls itself; a page that scrolls the grid goes past the
    // grid's header and two rows, keeping the rest in view.
    QScrollBar *down = scroller->verticalScrollBar();
    int target = down->maximum() / 2;
    if (auto *page = qobject_cast<QScrollArea *>(scroller))
        target = grid->mapTo(page->widget(), QPoint(0, 0)).y() + grid->look().headerHeight +
                 2 * grid->look().rowHeight;
    wheelUntil(grid, down, {0, -1}, target);
    wheelUntil(grid, grid->horizontalScrollBar(), {-1, 0}, grid->horizontalScrollBar()->maximum() / 2);

    // The part of the grid's view in the window: below what a page that scrolls the grid
    // has scrolled past.
    const QWidget *window = scroller->viewport();
    const int viewTop = std::max(0, grid->viewport()->mapFrom(window, QPoint(0, 0)).y());
    const int viewBottom = std::min(grid->viewport()->height(),
                                    grid->viewport()->mapFrom(window, QPoint(0, window->height())).y());
    const QImage shown = screen->grab().toImage();
    const auto colourAt = [&](int x, int y) {
        return shown.pixelColor(grid->viewport()->mapTo(screen.get(), QPoint(x, y)));
    };
    const TimetableGridLook &look = grid->look();
    const QList<TimetableGridRow> &rows = grid->rows();

    // A day column that starts right of the label column.
    int day = 1;
    while (day < grid->columnCount() && grid->cellRect(1, day).left() < look.labelColumnWidth)
        ++day;
    ASSERT_LT(day, grid->columnCount());
    const QRect heading = grid->cellRect(0, day);
    EXPECT_EQ(heading.top(), viewTop);
    EXPECT_EQ(colourAt(heading.center().x(), viewTop + 3), look.headerFill);

    // The row halfway down the view shows its label at the view's left edge.
    const int middle = (viewTop + viewBottom) / 2;
    int row = 1;
    while (row < rows.size() && !grid->cellRect(row, day).contains(heading.center().x(), middle))
        ++row;
    ASSERT_LT(row, rows.size());
    const QRect label = grid->cellRect(row, 0);
    EXPECT_EQ(label.left(), 0);
    const QColor labelFill = rows.at(row).kind == TimetableGridRow::Kind::Band
                                 ? rows.at(row).fill
                                 : rows.at(row).cells.first().fill;
    EXPECT_EQ(colourAt(3, label.center().y()), labelFill) << "row " << row;

    // Where periods come in bands, the band of the rows under the header stays under it.
    const int headerBottom = viewTop + look.headerHeight;
    int band = -1;
    for (int r = 1; r < rows.size() && grid->cellRect(r, day).top() < headerBottom; ++r)
        if (rows.at(r).kind == TimetableGridRow::Kind::Band)
            band = r;
    if (band > 0) {
        EXPECT_EQ(colourAt(heading.center().x(), headerBottom + 3), rows.at(band).fill);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, PinnedHeadingsTest,
    ::testing::Values(
        ViewCase{"FullTableOfSixtyClassesAndThirtyThreeDays", 60, 33, {1280, 720},
                 [](const Holders &h) -> QWidget * {
                     return new FullTimetableScreen(h.school, std::nullopt, h.printing);
                 }},
        ViewCase{"ClassWeekOfThirtyThreeDays", 2, 33, {800, 600},
                 [](const Holders &h) -> QWidget * {
                     return new TimetableViewScreen(h.school, h.account,
                                                    h.school->classes().first(),
                                                    h.school->timetables().first(), h.printing);
                 }},
        ViewCase{"AllTimetablesTab", 2, 33, {800, 500},
                 [](const Holders &h) -> QWidget * {
                     return new AllTimetablesScreen(h.school);
                 }},
        ViewCase{"TeacherWeekInItsScrollingPage", 2, 33, {800, 500},
                 [](const Holders &h) -> QWidget * {
                     return new TeacherTimetableScreen(h.school, ada, h.printing);
                 }}),
    [](const ::testing::TestParamInfo<ViewCase> &info) { return info.param.name; });

} // namespace
