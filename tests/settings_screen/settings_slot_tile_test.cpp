/*
 * Tests SettingsSlotTile and classTimetablePairs on their own, with no screen or cloud stack. It
 * covers the date text, the age warning, how an active tile differs from the others, which buttons
 * appear, what a click or Return emits, and how saved timetables are matched to classes.
 */
#include <letter_avatar.h>
#include <settings_slot_tile.h>
#include <settings_timetables_card.h>
#include <theme.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Builds a slot with a fixed id whose updatedAt is always now, so only createdAt and the name vary
// between tests.
TimetableSlot slotMade(const QDateTime &createdAt, const QString &name = QStringLiteral("Term"))
{
    return TimetableSlot{.id = QStringLiteral("s1"),
                         .name = name,
                         .createdAt = createdAt,
                         .updatedAt = QDateTime::currentDateTime()};
}

struct DateCase
{
    const char *name;
    QDateTime moment;
    const char *shown;
};

void PrintTo(const DateCase &c, std::ostream *out)
{
    *out << c.name;
}

class SlotTileDate : public ::testing::TestWithParam<DateCase>
{
};

} // namespace

TEST_P(SlotTileDate, ShowsDayMonthYearAndTwoDigitTime)
{
    // Day and month carry no leading zero, while hour and minute always take two digits, with two
    // spaces between date and time: 9:07 on 5 March 2025 gives 5/3/2025  09:07.
    EXPECT_EQ(SettingsSlotTile::dateText(GetParam().moment), QString::fromLatin1(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Dates, SlotTileDate,
    ::testing::Values(DateCase{"MorningWithoutLeadingZeros",
                               QDateTime(QDate(2025, 3, 5), QTime(9, 7)), "5/3/2025  09:07"},
                      DateCase{"LateInTheYear", QDateTime(QDate(2024, 12, 31), QTime(23, 40)),
                               "31/12/2024  23:40"},
                      DateCase{"Midnight", QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                               "1/1/2026  00:00"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SettingsSlotTile, TheAgeWarningCountsFromCreationNotFromTheUpdate)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Straddles the boundary: 365 days and one minute back gets the warning and 364 days back gets
    // none; updatedAt is now for both, so only createdAt can decide.
    SettingsSlotTile yearOld(slotMade(now.addDays(-365).addSecs(-60)), false);
    SettingsSlotTile almost(slotMade(now.addDays(-364)), false);
    const auto *warning = yearOld.findChild<QLabel *>(QStringLiteral("slotAgeWarning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(),
              QString::fromUtf8("⚠ Over 1 year old — consider deleting to free a slot"));
    EXPECT_EQ(almost.findChild<QLabel *>(QStringLiteral("slotAgeWarning")), nullptr);
}

TEST(SettingsSlotTile, ActiveAndOtherTilesDifferInFillBorderAvatarAndBadge)
{
    // The avatar letter is the upper-cased first letter of the name, so grade 5 shows G.
    SettingsSlotTile active(slotMade(QDateTime::currentDateTime(), QStringLiteral("grade 5")),
                            true);
    SettingsSlotTile other(slotMade(QDateTime::currentDateTime(), QString()), false);

    EXPECT_EQ(active.fillColor(), theme::color(0xFFE0F2F1));
    EXPECT_EQ(active.borderColor(), theme::color(0xFF4DB6AC));
    EXPECT_EQ(other.fillColor(), theme::color(0xFFFAFAFA));
    EXPECT_EQ(other.borderColor(), theme::color(0xFFEEEEEE));

    const auto *activeAvatar = active.findChild<LetterAvatar *>(QStringLiteral("slotAvatar"));
    EXPECT_EQ(activeAvatar->letter(), QStringLiteral("G"));
    EXPECT_EQ(activeAvatar->fillColor(), theme::color(0xFF00695C));
    const auto *otherAvatar = other.findChild<LetterAvatar *>(QStringLiteral("slotAvatar"));
    EXPECT_EQ(otherAvatar->letter(), QStringLiteral("T")) << "an empty name shows T";
    EXPECT_EQ(otherAvatar->fillColor(), theme::color(0xFFBDBDBD));

    EXPECT_NE(active.findChild<QWidget *>(QStringLiteral("slotActiveBadge")), nullptr);
    EXPECT_EQ(other.findChild<QWidget *>(QStringLiteral("slotActiveBadge")), nullptr);
}

TEST(SettingsSlotTile, OnlyASlotWithTimetablesCanBeViewedAndPrinted)
{
    // A slot with no timetables keeps only Delete; view and print appear once at least one
    // timetable is stored.
    TimetableSlot empty = slotMade(QDateTime::currentDateTime());
    SettingsSlotTile bare(empty, false);
    EXPECT_EQ(bare.findChild<QToolButton *>(QStringLiteral("viewSlotButton")), nullptr);
    EXPECT_EQ(bare.findChild<QToolButton *>(QStringLiteral("printSlotButton")), nullptr);
    ASSERT_NE(bare.findChild<QToolButton *>(QStringLiteral("deleteSlotButton")), nullptr);

    TimetableSlot generated = empty;
    generated.timetables = {ClassTimetable{.classId = QStringLiteral("c1")}};
    SettingsSlotTile full(generated, false);
    QStringList tips;
    // findChildren lists the buttons in creation order, so the expected tooltips also fix their
    // order: View, Print, Delete.
    for (const QToolButton *button : full.findChildren<QToolButton *>())
        tips << button->toolTip();
    EXPECT_EQ(tips, (QStringList{QStringLiteral("View timetable"), QStringLiteral("Print"),
                                 QStringLiteral("Delete")}));

    QSignalSpy activated(&full, &SettingsSlotTile::activated);
    QSignalSpy printed(&full, &SettingsSlotTile::printRequested);
    QTest::mouseClick(full.findChild<QToolButton *>(QStringLiteral("printSlotButton")),
                      Qt::LeftButton);
    EXPECT_EQ(printed.count(), 1);
    EXPECT_EQ(activated.count(), 0) << "a button is not a tap on the row";
    // Return pressed on the tile itself emits the same activated signal that the print button did
    // not.
    QTest::keyClick(&full, Qt::Key_Return);
    EXPECT_EQ(activated.count(), 1);
}

// Pairs follow the timetables' order, not the classes', so b, gone, a gives 7B then 7A. The
// timetable for the missing id gone is dropped, and of the two classes with id b only the first,
// 7B, is paired.
TEST(SavedTimetableRows, ATimetableWhoseClassHasGoneIsLeftOut)
{
    TimetableSlot slot = slotMade(QDateTime::currentDateTime());
    slot.classes = {SchoolClass{.id = QStringLiteral("a"), .name = QStringLiteral("7A")},
                    SchoolClass{.id = QStringLiteral("b"), .name = QStringLiteral("7B")},
                    SchoolClass{.id = QStringLiteral("b"), .name = QStringLiteral("7B again")}};
    slot.timetables = {ClassTimetable{.classId = QStringLiteral("b")},
                       ClassTimetable{.classId = QStringLiteral("gone")},
                       ClassTimetable{.classId = QStringLiteral("a")}};
    QStringList rows;
    for (const ClassTimetablePair &row : classTimetablePairs(slot))
        rows << row.schoolClass.name + QLatin1Char(':') + row.timetable.classId;
    EXPECT_EQ(rows, (QStringList{QStringLiteral("7B:b"), QStringLiteral("7A:a")}));
}
