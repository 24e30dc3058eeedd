#include "await_task.h"
#include "export_fixtures.h"
#include "poppler.h"
#include "print_recorder.h"

#include <long_name.h>

#include <printed_document.h>
#include <printed_sheet.h>
#include <printed_views.h>
#include <screenshot_controller.h>
#include <timetable_export_service.h>
#include <timetable_lookups.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QThread>

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using export_fixtures::SchoolData;

constexpr double kMargin = 10.0;
const QSizeF kA4Landscape(841.89, 595.28);
const QSizeF kContent(821.89, 575.28);
// Enough for a 1 px rule of the captured view to cover at least one whole pixel row.
constexpr int kRuleDpi = 300;
// The full print's rules are darker and stand out already at half that.
constexpr int kDarkRuleDpi = 150;

// Rows of pixels in the middle of the page that are grey nearly all across: the table's
// horizontal rules. Adjacent rows of one rule count once.
int ruleCount(const QImage &page)
{
    const int left = page.width() / 5;
    const int right = page.width() - left;
    int rules = 0;
    bool inRule = false;
    for (int y = 0; y < page.height(); ++y) {
        int grey = 0;
        const auto *line = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        for (int x = left; x < right; ++x) {
            const int high = std::max({qRed(line[x]), qGreen(line[x]), qBlue(line[x])});
            const int low = std::min({qRed(line[x]), qGreen(line[x]), qBlue(line[x])});
            grey += (high < 0xD8 && high - low < 24) ? 1 : 0;
        }
        const bool rule = grey >= (right - left) * 97 / 100;
        rules += (rule && !inRule) ? 1 : 0;
        inRule = rule;
    }
    return rules;
}

// Where the page's ink is, in pixels: its left and right ends over the whole page, its top and
// bottom ends in a band down the page's middle (clear of the titles and the footer, which keep
// to the sides). Pixels fainter than `faintest` grey, such as the compression's ringing around a
// line, are no ink.
QRectF inkBox(const QImage &page, int faintest)
{
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    const int middleLeft = page.width() * 45 / 100;
    const int middleRight = page.width() * 55 / 100;
    for (int y = 0; y < page.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(line[x]) > faintest)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            if (x >= middleLeft && x < middleRight) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return QRectF(QPointF(left, top), QPointF(right + 1, bottom + 1));
}

class TimetablePrintTest : public ::testing::Test
{
protected:
    PrintRecorder printer;
};

} // namespace

TEST_F(TimetablePrintTest, AClassPrintsOnOneA4LandscapePageInsideTheMargins)
{
    const SchoolData data = export_fixtures::smallSchool();
    awaitTask(TimetableExportService::printTimetable(data.school, data.classes[0], data.subjects,
                                                     data.teachers, data.timetables[0]));

    ASSERT_EQ(printer.requests.size(), 1);
    const QVariantMap request = printer.requests[0];
    // Printing to a file proposes the name the class's workbook has, as a PDF file.
    EXPECT_EQ(request.value(QStringLiteral("name")).toString(),
              QStringLiteral("Riverside_Secondary_School_Grade_7A.pdf"));
    const QVariantMap format = request.value(QStringLiteral("format")).toMap();
    EXPECT_NEAR(format.value(QStringLiteral("width")).toDouble(), 595.28, 0.01);
    EXPECT_NEAR(format.value(QStringLiteral("height")).toDouble(), 841.89, 0.01);

    const QByteArray pdf = printer.lastDocument();
    const poppler::Info info = poppler::info(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_EQ(info.pageSize, kA4Landscape);
    EXPECT_TRUE(info.title.isEmpty());
    EXPECT_TRUE(info.creator.isEmpty());

    const QList<QImage> pages = poppler::render(pdf, kRuleDpi);
    ASSERT_EQ(pages.size(), 1);
    // A header row and eight periods: nine rows, ten rules.
    EXPECT_EQ(ruleCount(pages[0]), 10);

    // The window's 1280 by 720 fill the content area's width, scaled alike both ways, and stand
    // in its middle: the table's edges are where that puts them.
    const TimetableLookups lookups(data.subjects, data.teachers);
    const CapturedView view(
        PrintedViews::classView(data.school, data.classes[0], lookups, data.timetables[0]),
        QSize(1280, 720), 2.0, PrintedDocument::smallestTextPixels(1280));
    const double scale = kContent.width() / 1280.0;
    const QPointF corner(kMargin, kMargin + (kContent.height() - 720 * scale) / 2);
    const int tableTop = view.repeatedHeader().top();
    const int tableBottom = tableTop + view.sheet().table()->height();
    const QRectF table(corner + QPointF(30, tableTop) * scale,
                       corner + QPointF(1250, tableBottom) * scale);
    const QRectF found = inkBox(pages[0], 0xD0);
    const double point = 72.0 / kRuleDpi;
    EXPECT_NEAR(found.left() * point, table.left(), 1.5 * point);
    EXPECT_NEAR(found.right() * point, table.right(), 1.5 * point);
    EXPECT_NEAR(found.top() * point, table.top(), 1.5 * point);
    EXPECT_NEAR(found.bottom() * point, table.bottom(), 1.5 * point);
}

TEST_F(TimetablePrintTest, AFullSchoolContinuesOnFurtherPagesWithEveryRowWhole)
{
    const SchoolData data = export_fixtures::largeSchool();
    awaitTask(TimetableExportService::printFullTimetable(data.pairs(), data.school, data.subjects,
                                                         data.teachers));

    const QByteArray pdf = printer.lastDocument();
    const poppler::Info info = poppler::info(pdf);
    ASSERT_GT(info.pages, 1);
    EXPECT_EQ(info.pageSize, kA4Landscape);

    // Every page's rows are closed by a rule above and below, so a page shows one row fewer
    // than it has rules; a row cut by a page edge would lose both and go uncounted. Each
    // continued page repeats the header row.
    const QList<QImage> pages = poppler::render(pdf, kDarkRuleDpi);
    ASSERT_EQ(pages.size(), info.pages);
    int rows = 0;
    for (const QImage &page : pages)
        rows += ruleCount(page) - 1;
    const int periods = static_cast<int>(data.school.periodsPerDay);
    EXPECT_EQ(rows, 1 + periods * (1 + static_cast<int>(data.classes.size())) + info.pages - 1);

    // The pages are printed at the content area's full width, a continued one from its top
    // edge, where its first rule stands, and none beyond the bottom margin.
    const double scale = kContent.width() / 1280.0;
    const double point = 72.0 / kDarkRuleDpi;
    for (qsizetype page = 0; page < pages.size(); ++page) {
        const QRectF found = inkBox(pages[page], 0xB0);
        EXPECT_NEAR(found.left() * point, kMargin + 20 * scale, 1.5 * point) << "page " << page + 1;
        EXPECT_NEAR(found.right() * point, kMargin + 1260 * scale, 1.5 * point)
            << "page " << page + 1;
        EXPECT_LE(found.bottom() * point, kMargin + kContent.height() + point)
            << "page " << page + 1;
        if (page > 0) {
            EXPECT_NEAR(found.top() * point, kMargin, 1.5 * point) << "page " << page + 1;
            // Below the top rule, the header row's navy.
            const QRgb header = pages[page].pixel(static_cast<int>(found.left()) + 3,
                                                  static_cast<int>(found.top()) + 4);
            EXPECT_GT(qBlue(header), qRed(header) + 60) << "page " << page + 1;
            EXPECT_LT(qGray(header), 0x60) << "page " << page + 1;
        }
    }
}

namespace {

struct WindowShape
{
    const char *name;
    QSize size;
};

const WindowShape kWindowShapes[] = {
    {"800x600", {800, 600}},
    {"1024x768", {1024, 768}},
    {"1280x1024", {1280, 1024}},
    {"1600x1200", {1600, 1200}},
    {"half screen 960x1040", {960, 1040}},
    {"480 wide", {480, 800}},
    {"1280x720", {1280, 720}},
};

// Checks the printed document of `view` as laid out for `window`: a view that fits on one page
// at the window's width is one page; otherwise every page shows table rows, no page is blank or
// holds only what follows the table, and each row is printed once, a continued page repeating
// the header row.
void expectPagesTheRowsNeed(const QByteArray &pdf, const CapturedView &view, int tableRows, int dpi,
                            const std::string &what)
{
    const poppler::Info info = poppler::info(pdf);
    const double capacity = kContent.height() * view.logicalSize().width() / kContent.width();
    if (view.contentBottom() <= capacity)
        EXPECT_EQ(info.pages, 1) << what;
    else
        EXPECT_GT(info.pages, 1) << what;
    const QList<QImage> pages = poppler::render(pdf, dpi);
    ASSERT_EQ(pages.size(), info.pages) << what;
    int rows = 0;
    for (qsizetype page = 0; page < pages.size(); ++page) {
        const int rules = ruleCount(pages[page]);
        EXPECT_GE(rules, 2) << what << ", page " << page + 1;
        rows += rules - 1;
    }
    EXPECT_EQ(rows, tableRows + info.pages - 1) << what;
}

} // namespace

TEST_F(TimetablePrintTest, AtEveryWindowShapeThePagesAreThoseTheRowsNeed)
{
    const SchoolData twoClasses = export_fixtures::school(2, 5, 6, 1);
    const SchoolData sixPeriods = export_fixtures::school(1, 5, 6, 2);
    const TimetableLookups twoLookups(twoClasses.subjects, twoClasses.teachers);
    const TimetableLookups sixLookups(sixPeriods.subjects, sixPeriods.teachers);
    for (const WindowShape &shape : kWindowShapes) {
        PrintRecorder window(shape.size);
        const int width = shape.size.width();
        const int floor = PrintedDocument::smallestTextPixels(width);

        awaitTask(TimetableExportService::printFullTimetable(
            twoClasses.pairs(), twoClasses.school, twoClasses.subjects, twoClasses.teachers));
        const CapturedView full(
            PrintedViews::fullView(twoClasses.pairs(), twoClasses.school, twoLookups), shape.size,
            2.0, floor);
        expectPagesTheRowsNeed(window.lastDocument(), full, 1 + 6 * 3, kDarkRuleDpi,
                               std::string("full print at ") + shape.name);

        awaitTask(TimetableExportService::printTimetable(sixPeriods.school, sixPeriods.classes[0],
                                                         sixPeriods.subjects, sixPeriods.teachers,
                                                         sixPeriods.timetables[0]));
        const CapturedView single(PrintedViews::classView(sixPeriods.school, sixPeriods.classes[0],
                                                          sixLookups, sixPeriods.timetables[0]),
                                  shape.size, 2.0, floor);
        expectPagesTheRowsNeed(window.lastDocument(), single, 1 + 6, kRuleDpi,
                               std::string("class print at ") + shape.name);
    }
}

TEST_F(TimetablePrintTest, AContinuedPageNeverEndsWithAPeriodBand)
{
    const SchoolData data = export_fixtures::largeSchool();
    const TimetableLookups lookups(data.subjects, data.teachers);
    for (const WindowShape &shape : kWindowShapes) {
        const CapturedView view(PrintedViews::fullView(data.pairs(), data.school, lookups),
                                shape.size, 2.0,
                                PrintedDocument::smallestTextPixels(shape.size.width()));
        const PrintedTable &table = *view.sheet().table();
        const int tableTop = view.repeatedHeader().top();
        const QList<PrintedDocument::Page> pages = PrintedDocument::layOutPages(view);
        ASSERT_GT(pages.size(), 1) << shape.name;
        for (qsizetype page = 0; page + 1 < pages.size(); ++page) {
            // The page's last part ends one pixel below the cut: the rule that closes it.
            const int cut = pages[page].sources.last().bottom() - tableTop;
            const auto edge = std::find(table.rowEdges().begin(), table.rowEdges().end(), cut);
            ASSERT_NE(edge, table.rowEdges().end()) << shape.name << ", page " << page + 1;
            const int lastRow = static_cast<int>(edge - table.rowEdges().begin()) - 1;
            EXPECT_EQ(table.rowKind(lastRow), PrintedTable::RowKind::Body)
                << shape.name << ", page " << page + 1;
            // The next page opens with the header rows, then carries on from the cut.
            EXPECT_EQ(pages[page + 1].sources.first(), view.repeatedHeader()) << shape.name;
            EXPECT_EQ(pages[page + 1].sources.last().top(), cut + tableTop) << shape.name;
        }
    }
}

TEST_F(TimetablePrintTest, EachPrintProposesAFileNamedAfterItsView)
{
    SchoolData data = export_fixtures::school(2, 5, 6, 1);
    data.school.name = QStringLiteral("St. Mary's High");
    data.classes[0].name = QStringLiteral("Year 7/B");
    data.teachers[0].name = QStringLiteral("Ms Ann Lee");
    awaitTask(TimetableExportService::printTimetable(data.school, data.classes[0], data.subjects,
                                                     data.teachers, data.timetables[0]));
    awaitTask(TimetableExportService::printTeacherTimetable(
        data.classes, data.school, data.subjects, data.teachers[0], data.timetables));
    awaitTask(TimetableExportService::printFullTimetable(data.pairs(), data.school, data.subjects,
                                                         data.teachers));
    ASSERT_EQ(printer.requests.size(), 3);
    const QStringList expected{QStringLiteral("St__Mary_s_High_Year_7_B.pdf"),
                               QStringLiteral("St__Mary_s_High_Ms_Ann_Lee.pdf"),
                               QStringLiteral("St__Mary_s_High_Full_Timetable.pdf")};
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(printer.requests[i].value(QStringLiteral("name")).toString(), expected[i]);
}

TEST_F(TimetablePrintTest, APrintOfAnyNameProposesAFileNameThatCanBeWritten)
{
    for (const export_fixtures::AwkwardNames &c : export_fixtures::awkwardNames()) {
        SchoolData data = export_fixtures::school(1, 5, 2, 1);
        data.school.name = c.schoolName;
        data.classes[0].name = c.className;
        awaitTask(TimetableExportService::printTimetable(data.school, data.classes[0], data.subjects,
                                                         data.teachers, data.timetables[0]));
        const QString proposed = printer.requests.last().value(QStringLiteral("name")).toString();
        EXPECT_LE(QFile::encodeName(proposed).size(), 255) << c.name;
        EXPECT_EQ(QString::fromUtf8(QFile::encodeName(proposed)), proposed) << c.name;
        EXPECT_TRUE(proposed.endsWith(QStringLiteral(".pdf"))) << c.name;
        EXPECT_FALSE(std::any_of(proposed.begin(), proposed.end(), [](QChar ch) {
            return ch.unicode() < 0x20 || ch.unicode() == 0x7f;
        })) << c.name;
    }
}

TEST_F(TimetablePrintTest, PagesAreRenderedBelowTheWindowsPriorityLeavingACoreForIt)
{
    const SchoolData data = export_fixtures::largeSchool();
    const CapturedView view(
        PrintedViews::fullView(data.pairs(), data.school,
                               TimetableLookups(data.subjects, data.teachers)),
        QSize(1280, 720), 2.0, PrintedDocument::smallestTextPixels(1280));
    const int windowNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    QMutex mutex;
    QSet<pid_t> workers;
    QList<int> niceValues;
    const std::optional<QByteArray> pdf = PrintedDocument::pdf(view, [&](int, int) {
        const pid_t thread = ::gettid();
        const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
        const QMutexLocker lock(&mutex);
        workers.insert(thread);
        niceValues.append(nice);
        return true;
    });
    ASSERT_TRUE(pdf.has_value());
    ASSERT_FALSE(niceValues.isEmpty());
    for (int nice : niceValues)
        EXPECT_GT(nice, windowNice);
    EXPECT_FALSE(workers.contains(::gettid()));
    EXPECT_LE(workers.size(), std::max(1, QThread::idealThreadCount() - 1));
    // The window's own thread keeps its priority.
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), windowNice);
}

namespace {

// Ink that is neither a rule nor a fill: pixels darker than the fills outside the rows and
// columns of pixels that are ink nearly all across, which are the rules.
int textPixels(const QImage &image)
{
    const auto ink = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 0xC8; };
    QList<bool> ruleRows(image.height()), ruleColumns(image.width());
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += ink(x, y) ? 1 : 0;
        ruleRows[y] = count >= image.width() * 9 / 10;
    }
    for (int x = 0; x < image.width(); ++x) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            count += ink(x, y) ? 1 : 0;
        ruleColumns[x] = count >= image.height() * 9 / 10;
    }
    int text = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            text += (!ruleRows[y] && !ruleColumns[x] && ink(x, y)) ? 1 : 0;
    }
    return text;
}

// A table of one column whose rows are taller than a page at 800 logical pixels wide, their text
// well above their lower edge: the first page ends in the first row's padding.
PrintedSheet paddedRows()
{
    PrintedSheet sheet(0);
    PrintedTable &table = sheet.addTable({0}, QColor(0x9E, 0x9E, 0x9E));
    for (int row = 0; row < 3; ++row) {
        QList<PrintedLine> lines;
        for (int line = 0; line < 10; ++line)
            lines.append({QStringLiteral("Row %1, line %2").arg(row + 1).arg(line + 1), {}});
        table.addRow({PrintedCell{.lines = lines, .padding = 200}});
    }
    return sheet;
}

struct LongRowsPrint
{
    const char *name;
    QSize window;
    enum
    {
        Full,
        Class,
        PaddedRows
    } view;
};

} // namespace

TEST_F(TimetablePrintTest, EveryPageHoldsTextBelowItsRepeatedHeader)
{
    const SchoolData data = export_fixtures::longWordsSchool();
    const TimetableLookups lookups(data.subjects, data.teachers);
    const LongRowsPrint prints[] = {
        {"long words, full print at 800x600", {800, 600}, LongRowsPrint::Full},
        {"long words, full print at 420x900", {420, 900}, LongRowsPrint::Full},
        {"long words, class print at 420x900", {420, 900}, LongRowsPrint::Class},
        {"rows cut in their padding at 800x600", {800, 600}, LongRowsPrint::PaddedRows},
    };
    for (const LongRowsPrint &print : prints) {
        PrintRecorder window(print.window);
        if (print.view == LongRowsPrint::Full) {
            awaitTask(TimetableExportService::printFullTimetable(data.pairs(), data.school,
                                                                 data.subjects, data.teachers));
        } else if (print.view == LongRowsPrint::Class) {
            awaitTask(TimetableExportService::printTimetable(
                data.school, data.classes[0], data.subjects, data.teachers, data.timetables[0]));
        }
        PrintedSheet sheet =
            print.view == LongRowsPrint::Full
                ? PrintedViews::fullView(data.pairs(), data.school, lookups)
            : print.view == LongRowsPrint::Class
                ? PrintedViews::classView(data.school, data.classes[0], lookups, data.timetables[0])
                : paddedRows();
        const CapturedView view(std::move(sheet), print.window, 2.0,
                                PrintedDocument::smallestTextPixels(print.window.width()));
        const QList<PrintedDocument::Page> pages = PrintedDocument::layOutPages(view);
        if (print.view != LongRowsPrint::PaddedRows) {
            ASSERT_EQ(poppler::info(window.lastDocument()).pages, pages.size()) << print.name;
        }
        ASSERT_GT(pages.size(), 1) << print.name;
        for (qsizetype page = 0; page < pages.size(); ++page) {
            QList<QRect> below = pages[page].sources;
            if (page > 0 && below.first() == view.repeatedHeader())
                below.removeFirst();
            const bool holdsText = !below.isEmpty() && textPixels(view.render(below)) > 0;
            EXPECT_TRUE(holdsText) << print.name << ", page " << page + 1 << " of " << pages.size();
        }
    }
}
