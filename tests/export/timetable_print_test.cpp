#include "await_task.h"
#include "export_fixtures.h"
#include "poppler.h"
#include "print_recorder.h"

#include <printed_document.h>
#include <timetable_export_service.h>

#include <gtest/gtest.h>

#include <QImage>

namespace {

using export_fixtures::SchoolData;

constexpr double kMargin = 10.0;
const QSizeF kA4Landscape(841.89, 595.28);
const QSizeF kContent(821.89, 575.28);
// The PDF writer places in whole points' worth of its own units; a tenth of a point is
// 0.04 mm on paper.
constexpr double kPlacementTolerance = 0.15;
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

class TimetablePrintTest : public ::testing::Test
{
protected:
    PrintRecorder printer;
};

} // namespace

TEST_F(TimetablePrintTest, AClassPrintsOnOneA4LandscapePageInsideTheMargins)
{
    const SchoolData data = export_fixtures::smallSchool();
    awaitTask(TimetableExportService::printTimetable(data.school, data.classes[0], data.subjects, data.teachers,
                                                     data.timetables[0]));

    ASSERT_EQ(printer.requests.size(), 1);
    const QVariantMap request = printer.requests[0];
    EXPECT_EQ(request.value(QStringLiteral("name")).toString(), QStringLiteral("Document"));
    const QVariantMap format = request.value(QStringLiteral("format")).toMap();
    EXPECT_NEAR(format.value(QStringLiteral("width")).toDouble(), 595.28, 0.01);
    EXPECT_NEAR(format.value(QStringLiteral("height")).toDouble(), 841.89, 0.01);

    const QByteArray pdf = printer.lastDocument();
    const poppler::Info info = poppler::info(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_TRUE(info.title.isEmpty());
    EXPECT_TRUE(info.creator.isEmpty());

    // The window's 1280 by 720 fill the content area's width and stand in its middle.
    const QList<QRectF> images = poppler::imagePlacements(pdf);
    ASSERT_EQ(images.size(), 1);
    const QRectF image = images[0];
    EXPECT_NEAR(image.left(), kMargin, kPlacementTolerance);
    EXPECT_NEAR(image.width(), kContent.width(), kPlacementTolerance);
    EXPECT_NEAR(image.width() / image.height(), 1280.0 / 720.0, 0.01);
    EXPECT_NEAR(image.center().y(), kMargin + kContent.height() / 2, kPlacementTolerance);

    // A header row and eight periods: nine rows, ten rules.
    const QList<QImage> pages = poppler::render(pdf, kRuleDpi);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(ruleCount(pages[0]), 10);
}

TEST_F(TimetablePrintTest, AFullSchoolContinuesOnFurtherPagesWithEveryRowWhole)
{
    const SchoolData data = export_fixtures::largeSchool();
    awaitTask(TimetableExportService::printFullTimetable(data.pairs(), data.school, data.subjects, data.teachers));

    const QByteArray pdf = printer.lastDocument();
    const poppler::Info info = poppler::info(pdf);
    ASSERT_GT(info.pages, 1);

    // Every page's rows are closed by a rule above and below, so a page shows one row fewer
    // than it has rules; a row cut by a page edge would lose both and go uncounted.
    const QList<QImage> pages = poppler::render(pdf, kDarkRuleDpi);
    ASSERT_EQ(pages.size(), info.pages);
    int rows = 0;
    for (const QImage &page : pages)
        rows += ruleCount(page) - 1;
    const int periods = static_cast<int>(data.school.periodsPerDay);
    EXPECT_EQ(rows, 1 + periods * (1 + static_cast<int>(data.classes.size())));

    // Each page is printed at the content area's full width from its top.
    for (int page : {1, info.pages}) {
        const QList<QRectF> images = poppler::imagePlacements(pdf, page);
        ASSERT_EQ(images.size(), 1) << "page " << page;
        EXPECT_NEAR(images[0].left(), kMargin, kPlacementTolerance);
        EXPECT_NEAR(images[0].top(), kMargin, kPlacementTolerance);
        EXPECT_NEAR(images[0].width(), kContent.width(), kPlacementTolerance);
        EXPECT_LE(images[0].bottom(), kMargin + kContent.height() + kPlacementTolerance);
    }
}
