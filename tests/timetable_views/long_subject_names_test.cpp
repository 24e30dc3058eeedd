/*
 * Checks how a subject name of about 300 letters is shown in two views: a class timetable view,
 * which has summary chips, and All Timetables, which has none. Each view is tried at window widths
 * 1280 and 800. Each view is built by a factory in its case, placed as a window's content, and
 * checked for any child reaching past its right edge. The legend must cut the long name with an
 * ellipsis and give the whole name as a tooltip. Where chips exist, the English chip keeps its
 * period count after the cut.
 */
#include "long_name.h"
#include "school_samples.h"
#include "views_fixture.h"
#include "widget_checks.h"

#include <all_timetables_screen.h>
#include <chip.h>
#include <subject_legend.h>
#include <timetable_view_screen.h>

#include <functional>
#include <memory>

using namespace samples;

namespace {

// The single-character ellipsis that marks a shortened name.
const QChar ellipsis(0x2026);

// One view under test, built by the `open` factory from the running fixture.
struct ViewCase
{
    const char *name;
    std::function<std::unique_ptr<QWidget>(AccountViewsFixture &)> open;
    // Whether the view has a summary bar with a chip per subject.
    bool hasChips;
};

// Lets GoogleTest print a case by its name instead of its bytes.
void PrintTo(const ViewCase &c, std::ostream *os)
{
    *os << c.name;
}

// The `using` lines and `recorder()` make the provider, account and print recorder reachable from
// the case factories, which are lambdas outside the fixture.
class LongSubjectNameTest : public AccountViewsFixture,
                            public ::testing::WithParamInterface<std::tuple<ViewCase, int>>
{
public:
    using AccountViewsFixture::account;
    using AccountViewsFixture::provider;
    TimetablePrinting recorder() const { return printing(); }
};

// A subject name of about 300 letters, in a summary chip and a legend entry of a class view or
// a tab of All Timetables, in a window of the given width.
TEST_P(LongSubjectNameTest, IsCutWithAnEllipsisInsideTheWindowAndWholeInTheTooltip)
{
    const auto &[view, width] = GetParam();
    const QString name = longName(QStringLiteral("English"));
    TimetableSlot school = slot();
    school.subjects[1].name = name;
    load(school);

    QWidget window;
    std::unique_ptr<QWidget> screen = view.open(*this);
    // The screen must lay out inside the given width, which is what makes the right-edge check
    // meaningful.
    widgetChecks::showAsWindowContent(window, screen.get(), QSize(width, 700));

    // Joining the offending widgets into one string means a failure names them, instead of just
    // reporting a count.
    EXPECT_EQ(widgetChecks::pastRightEdge(screen.get(), screen.get(), screen->rect())
                  .join(QStringLiteral(", "))
                  .toStdString(),
              "");

    const auto *legend = screen->findChild<SubjectLegend *>();
    ASSERT_NE(legend, nullptr);
    ASSERT_TRUE(legend->isVisible());
    ASSERT_EQ(legend->entries().size(), 2);
    EXPECT_EQ(legend->entries().at(1).name, name);
    EXPECT_EQ(legend->shownName(0), QStringLiteral("Maths"));
    const QString shownEntry = legend->shownName(1);
    EXPECT_TRUE(shownEntry.endsWith(ellipsis)) << shownEntry.toStdString();
    // The shown text minus its ellipsis must be a prefix of the full name, so the name is cut at
    // the end and not altered.
    EXPECT_TRUE(name.startsWith(shownEntry.chopped(1)));
    EXPECT_EQ(legend->toolTipOf(1), name);
    EXPECT_EQ(legend->toolTipOf(0), QString()) << "a name shown whole needs no tooltip";

    if (!view.hasChips)
        return;
    const QList<Chip *> chips = screen->findChildren<Chip *>(QStringLiteral("subjectChip"));
    // Three chips for 7A's week, in the order Maths, English, then the rest; index 1 is English.
    ASSERT_EQ(chips.size(), 3);
    for (const Chip *chip : chips) {
        const QRect inParent = chip->geometry();
        // Each chip's geometry is relative to its parent, so it must lie within 0 and the parent's
        // width − 1.
        EXPECT_GE(inParent.left(), 0) << chip->text().left(20).toStdString();
        EXPECT_LE(inParent.right(), chip->parentWidget()->width() - 1)
            << chip->text().left(20).toStdString();
    }
    const Chip *english = chips.at(1);
    EXPECT_EQ(english->text(), name + QStringLiteral(": 3"));
    // The name is cut, the periods stay readable.
    EXPECT_TRUE(english->shownText().endsWith(ellipsis + QStringLiteral(": 3")))
        << english->shownText().toStdString();
    // A cut chip gets its full text, count included, as its tooltip; a whole one gets none.
    EXPECT_EQ(english->toolTip(), english->text());
    EXPECT_EQ(chips.at(0)->shownText(), QStringLiteral("Maths: 3"));
    EXPECT_EQ(chips.at(0)->toolTip(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Views, LongSubjectNameTest,
    ::testing::Combine(
        ::testing::Values(
            ViewCase{"ClassView",
                     [](AccountViewsFixture &f) -> std::unique_ptr<QWidget> {
                         // The factory always receives the running LongSubjectNameTest, so the
                         // downcast is valid.
                         auto &t = static_cast<LongSubjectNameTest &>(f);
                         return std::make_unique<TimetableViewScreen>(
                             t.provider, t.account, class7A(), week7A(), t.recorder());
                     },
                     true},
            ViewCase{"AllTimetables",
                     [](AccountViewsFixture &f) -> std::unique_ptr<QWidget> {
                         auto &t = static_cast<LongSubjectNameTest &>(f);
                         return std::make_unique<AllTimetablesScreen>(t.provider);
                     },
                     false}),
        ::testing::Values(1280, 800)),
    [](const auto &info) {
        // Names each instance from the view and width, for example "ClassViewAt1280px".
        return std::string(std::get<0>(info.param).name) + "At" +
               std::to_string(std::get<1>(info.param)) + "px";
    });

} // namespace
