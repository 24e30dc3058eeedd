/*
 * Exercises the classes setup screen and its class dialog through a shared fixture that builds a
 * school, opens the screen and drives widgets with clicks and keys. Each test then checks both
 * what is shown and what the provider stores. Most tests call describeSchool first, so that
 * subject and teacher ids exist before classes refer to them, then openScreen, then openClass or
 * the floating button to get a dialog. Helpers such as block, slotRow and weekly look widgets up
 * inside whichever class dialog is current, so they only work while one is open. Parameterised
 * suites cover the weekly-period limit and each way of answering a delete confirmation.
 */
#include "let_time_pass.h"
#include "setup_screen_fixture.h"

#include "capacity_bar.h"
#include "chip.h"
#include "class_dialog.h"
#include "class_dialog_parts.h"
#include "classes_screen.h"
#include "floating_action_button.h"
#include "linear_progress.h"
#include "stepper.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

class ClassesScreenTest : public SetupScreenFixture
{
public:
    ClassesScreen *screen = nullptr;
    // Ids returned by addSubject and addTeacher, filled only by describeSchool; tests that skip it
    // leave them empty.
    QString maths, english, ann, bo;

    // Keeps the pointer for card lookups; provider changes made after this call still reach the
    // cards, as the first test shows.
    void openScreen() { screen = open(new ClassesScreen(provider)); }
    // A week of 5 days and 8 periods: 40. Ann teaches maths with a capacity of 4, Bo maths and
    // English without one.
    void describeSchool()
    {
        awaitTask(provider->updateSchool(School{.name = QStringLiteral("Hill School")}));
        maths = addSubject(QStringLiteral("Maths"));
        english = addSubject(QStringLiteral("English"));
        ann = addTeacher(QStringLiteral("Ann"), {maths}, {{maths, 4}});
        bo = addTeacher(QStringLiteral("Bo"), {maths, english});
    }
    // Null when no form dialog is open or the open one is not a class dialog, since qobject_cast
    // yields null in both cases.
    _ClassDialog *dialog() const { return qobject_cast<_ClassDialog *>(formDialog()); }
    _ClassDialog *openClass(qsizetype index)
    {
        // value(index) gives null past the end of the card list rather than throwing.
        click(cards(screen).value(index));
        return dialog();
    }
    _SubjectBlock *block(const QString &subjectId) const
    {
        // Only blocks that sit under a parent widget count; null when no block carries the id.
        for (_SubjectBlock *block : dialog()->findChildren<_SubjectBlock *>())
            if (block->subjectId() == subjectId && block->parentWidget())
                return block;
        return nullptr;
    }
    _SlotRow *slotRow(const QString &subjectId, qsizetype index) const
    {
        // The subject's block must exist; an index past its rows gives null through value().
        return block(subjectId)->rows().value(index);
    }
    QString weekly() const
    {
        // Joins the box's two texts so one comparison checks both, e.g. "Weekly periods: 0 / 40 |
        // 40 remaining".
        return dialog()->weeklyBox()->mainText() + QStringLiteral(" | ") +
               dialog()->weeklyBox()->trailingText();
    }
    QStringList items(QComboBox *box) const
    {
        QStringList texts;
        // Collects every entry's text, including any capacity suffix such as "  (+1 left)".
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    void save()
    {
        click(dialog()->saveButton());
        // An ASSERT inside a void helper only ends this helper, so the calling test carries on
        // after a failure here.
        ASSERT_TRUE(waitForDialogsToClose());
    }
};

TEST_F(ClassesScreenTest, CountsAssignedSubjectsAndColoursCompleteClassesGreen)
{
    addClass(QStringLiteral("Empty School Class"));
    openScreen();
    EXPECT_EQ(cardTexts(screen),
              QStringList{QStringLiteral("Empty School Class | 0 / 0 subjects assigned")});
    // With no subjects the count reads 0 / 0, and the class still shows orange rather than green.
    EXPECT_EQ(cards(screen).value(0)->detailColor(), theme::color(theme::incompleteOrange));

    describeSchool();
    // 7A's maths slot has 0 periods yet still counts as assigned, giving 2 / 2 and green.
    addClass(QStringLiteral("7A"), {{maths, {{ann, 0}}}, {english, {{bo, 4}}}});
    addClass(QStringLiteral("7B"), {{maths, {{ann, 2}}}});
    // The total follows the school's subject count, now 2, for every card including the one made
    // first.
    EXPECT_EQ(cardTexts(screen),
              (QStringList{QStringLiteral("Empty School Class | 0 / 2 subjects assigned"),
                           QStringLiteral("7A | 2 / 2 subjects assigned"),
                           QStringLiteral("7B | 1 / 2 subjects assigned")}));
    EXPECT_EQ(cards(screen).value(1)->detailColor(), theme::color(theme::completeGreen));
    EXPECT_EQ(cards(screen).value(2)->detailColor(), theme::color(theme::incompleteOrange));

    // Removing a subject's last slot in the dialog makes the class incomplete once saved.
    openClass(1);
    // Removing English's only slot turns its add button back to the first-slot wording.
    click(slotRow(english, 0)->removeButton());
    EXPECT_EQ(block(english)->addButton()->text(), QStringLiteral("Assign teacher"));
    save();
    EXPECT_EQ(cards(screen).value(1)->detail(), QStringLiteral("1 / 2 subjects assigned"));
    EXPECT_EQ(cards(screen).value(1)->detailColor(), theme::color(theme::incompleteOrange));
    // The English entry disappears from the stored assignments altogether, leaving maths alone.
    EXPECT_EQ(provider->classes().at(1).subjectAssignments,
              (SubjectAssignments{{maths, {{ann, 0}}}}));
}

TEST_F(ClassesScreenTest, AddsAtTheEndAndEditsInPlace)
{
    describeSchool();
    addClass(QStringLiteral("7A"));
    addClass(QStringLiteral("7B"));
    openScreen();
    // Two classes exist, so the empty-state widget is hidden.
    EXPECT_FALSE(screen->findChild<EmptyState *>()->isVisible());

    click(screen->findChild<FloatingActionButton *>());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->title(), QStringLiteral("Add Class"));
    EXPECT_EQ(dialog()->saveButton()->text(), QStringLiteral("Add"));
    EXPECT_EQ(dialog()->nameField()->label(), QStringLiteral("Class Name (e.g. Grade 1A)"));
    EXPECT_TRUE(dialog()->nameField()->lineEdit()->hasFocus());
    // No slots yet, so 0 of the week's 5 × 8 = 40 periods are used.
    EXPECT_EQ(weekly(), QStringLiteral("Weekly periods: 0 / 40 | 40 remaining"));
    EXPECT_EQ(block(maths)->addButton()->text(), QStringLiteral("Assign teacher"));
    click(block(maths)->addButton());
    EXPECT_EQ(block(maths)->addButton()->text(), QStringLiteral("+ Add another teacher"));
    click(block(maths)->addButton());
    // A new slot takes the first eligible teacher and one period, even twice over.
    EXPECT_EQ(slotRow(maths, 1)->teacherBox()->currentData().toString(), ann);
    // The chip sums the block's slots: 1 + 1 = 2.
    EXPECT_EQ(block(maths)->periodsChip()->text(), QStringLiteral("2 periods"));
    // A name of spaces only must count as blank.
    typeName(dialog(), QStringLiteral("   "));
    click(dialog()->saveButton());
    // A blank name keeps the dialog and stores nothing, not even later: only a pause can show that.
    letTimePass(std::chrono::milliseconds(30));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(provider->classes().size(), 2);

    typeName(dialog(), QStringLiteral(" 8A "));
    // Return in the name field saves like the button, and the stored name is trimmed of its
    // spaces.
    QTest::keyClick(dialog()->nameField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitForDialogsToClose());
    EXPECT_EQ(provider->classes().last().name, QStringLiteral("8A"));
    EXPECT_EQ(provider->classes().last().subjectAssignments,
              (SubjectAssignments{{maths, {{ann, 1}, {ann, 1}}}}));

    // Card 0 is 7A; after the edit it keeps its place ahead of 7B and 8A.
    openClass(0);
    EXPECT_EQ(dialog()->title(), QStringLiteral("Edit Class"));
    EXPECT_EQ(dialog()->saveButton()->text(), QStringLiteral("Update"));
    typeName(dialog(), QStringLiteral("7C"));
    save();
    EXPECT_EQ(cardTexts(screen), (QStringList{QStringLiteral("7C | 0 / 2 subjects assigned"),
                                              QStringLiteral("7B | 0 / 2 subjects assigned"),
                                              QStringLiteral("8A | 1 / 2 subjects assigned")}));
    EXPECT_EQ(storedSlots().at(0).classes.at(0).name, QStringLiteral("7C"));
}

// One row of the weekly-box table: Bo's maths periods, which sit on top of 8 English periods, and
// the expected text, colours and bar fill.
struct WeekCase
{
    // Used both as the test's name suffix and by PrintTo.
    const char *name;
    std::int64_t mathsPeriods;
    const char *text;
    QRgb main;
    QRgb bar;
    // Progress value, which stays at 1.0 from 40 periods upwards, as the Exactly and ThreeOver
    // rows show.
    double fill;
};

// gtest calls this to print a parameter, so failure messages name the case instead of dumping its
// bytes.
void PrintTo(const WeekCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClassWeekTest : public ClassesScreenTest, public ::testing::WithParamInterface<WeekCase>
{
};

TEST_P(ClassWeekTest, TheWeeklyBoxMeasuresTheClassAgainstTheWeek)
{
    describeSchool();
    // Total = mathsPeriods + 8, e.g. 30 + 8 = 38 for TwoLeft.
    addClass(QStringLiteral("7A"), {{maths, {{bo, GetParam().mathsPeriods}}}, {english, {{bo, 8}}}});
    openScreen();
    openClass(0);
    EXPECT_EQ(weekly(), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(dialog()->weeklyBox()->look().main, theme::color(GetParam().main));
    EXPECT_EQ(dialog()->weeklyBox()->progress()->barColor(), theme::color(GetParam().bar));
    EXPECT_DOUBLE_EQ(dialog()->weeklyBox()->progress()->value(), GetParam().fill);
}

INSTANTIATE_TEST_SUITE_P(
    Weeks, ClassWeekTest,
    ::testing::Values(WeekCase{"TwoLeft", 30, "Weekly periods: 38 / 40 | 2 remaining", theme::navy,
                               theme::weekBar, 38.0 / 40.0},
                      WeekCase{"Exactly", 32, "Weekly periods: 40 / 40 | 0 remaining", theme::navy,
                               theme::successGreen, 1.0},
                      WeekCase{"ThreeOver", 35, "Weekly periods: 43 / 40 | 3 over limit!",
                               theme::errorRed, theme::errorRed, 1.0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ClassesScreenTest, PlusStopsOnlyOnceTheWeekIsOver)
{
    describeSchool();
    // 32 + 8 = 40, so the week is exactly full.
    addClass(QStringLiteral("7A"), {{maths, {{bo, 32}}}, {english, {{bo, 8}}}});
    openScreen();
    openClass(0);
    // 32 is beyond the stepper's 30: its plus is off, the other one's is still on.
    EXPECT_FALSE(slotRow(maths, 0)->stepper()->plusButton()->isEnabled());
    ASSERT_TRUE(slotRow(english, 0)->stepper()->plusButton()->isEnabled());
    // English goes to 9, making 41.
    click(slotRow(english, 0)->stepper()->plusButton());
    EXPECT_EQ(weekly(), QStringLiteral("Weekly periods: 41 / 40 | 1 over limit!"));
    // Once the week is over, English's plus turns off while its minus stays on.
    EXPECT_FALSE(slotRow(english, 0)->stepper()->plusButton()->isEnabled());
    EXPECT_TRUE(slotRow(english, 0)->stepper()->minusButton()->isEnabled());
    // The add button stays enabled over the limit; a new slot adds 1 period, making 42.
    EXPECT_TRUE(block(maths)->addButton()->isEnabled());
    click(block(maths)->addButton());
    EXPECT_EQ(weekly(), QStringLiteral("Weekly periods: 42 / 40 | 2 over limit!"));
    click(slotRow(maths, 1)->removeButton());
    // Dropping the extra slot and one English period gives 40 again, which turns plus back on.
    click(slotRow(english, 0)->stepper()->minusButton());
    EXPECT_EQ(weekly(), QStringLiteral("Weekly periods: 40 / 40 | 0 remaining"));
    EXPECT_TRUE(slotRow(english, 0)->stepper()->plusButton()->isEnabled());
    // Being over the week does not block the save.
    click(slotRow(english, 0)->stepper()->plusButton());
    save();
    // Maths keeps its 32 even though that is beyond the stepper's range, because the dialog never
    // changed it.
    EXPECT_EQ(provider->classes().first().subjectAssignments,
              (SubjectAssignments{{maths, {{bo, 32}}}, {english, {{bo, 9}}}}));
}

TEST_F(ClassesScreenTest, ASlotAtZeroIsSkippedButKept)
{
    describeSchool();
    addClass(QStringLiteral("7A"), {{english, {{bo, 1}}}});
    openScreen();
    openClass(0);
    Stepper *stepper = slotRow(english, 0)->stepper();
    EXPECT_EQ(stepper->caption(), QStringLiteral("per."));
    // 1 − 1 reaches 0, which shows as Skip in the hint colour with minus disabled, so 0 is the
    // floor.
    click(stepper->minusButton());
    EXPECT_EQ(stepper->valueText(), QStringLiteral("Skip"));
    EXPECT_EQ(stepper->valueColor(), theme::color(theme::textHint));
    EXPECT_FALSE(stepper->minusButton()->isEnabled());
    // The chip hides while the block's total is 0.
    EXPECT_FALSE(block(english)->periodsChip()->isVisible());
    save();
    // The zero slot is stored rather than dropped.
    EXPECT_EQ(provider->classes().first().subjectAssignments,
              (SubjectAssignments{{english, {{bo, 0}}}}));
    // A slot at 0 still counts its subject as assigned.
    EXPECT_EQ(cards(screen).value(0)->detail(), QStringLiteral("1 / 2 subjects assigned"));
}

TEST_F(ClassesScreenTest, TheCapacityFiguresCountThePeriodsGivenInTheDialog)
{
    describeSchool();
    addClass(QStringLiteral("7A"), {{maths, {{ann, 2}}}});
    openScreen();

    // Ann's capacity of 4 less 7A's 2 and the new slot's 1.
    click(screen->findChild<FloatingActionButton *>());
    // The new slot defaults to Ann with 1 period.
    click(block(maths)->addButton());
    _SlotRow *row = slotRow(maths, 0);
    EXPECT_EQ(items(row->teacherBox()),
              (QStringList{QStringLiteral("Ann  (+1 left)"), QStringLiteral("Bo")}));
    EXPECT_EQ(row->note()->text(), QStringLiteral("1 periods remaining in Ann's capacity"));

    // This slot now has 2: 4 − 2 − 2 = 0, which is not yet over.
    click(row->stepper()->plusButton());
    EXPECT_EQ(items(row->teacherBox()).first(), QStringLiteral("Ann  (+0 left)"));
    EXPECT_FALSE(row->isOverCapacity());

    // Giving her 5 here warns at once, not only in the next class.
    for (int i = 0; i < 3; ++i)
        click(row->stepper()->plusButton());
    // This slot now has 5: 4 − 2 − 5 = −3; a negative figure turns red and flags the row.
    EXPECT_EQ(items(row->teacherBox()).first(), QStringLiteral("Ann  (-3 left)"));
    EXPECT_EQ(row->teacherBox()->itemData(0, Qt::ForegroundRole).value<QColor>(),
              theme::color(theme::errorRed));
    EXPECT_TRUE(row->isOverCapacity());
    EXPECT_EQ(row->note()->text(), QStringLiteral("\u26a0 Exceeds Ann's capacity by 3 periods"));

    // A second slot of hers in the subject counts as well, in both rows.
    click(block(maths)->addButton());
    // The second slot defaults to Ann with 1: 4 − 2 − 5 − 1 = −4, and every row's list shows it.
    EXPECT_EQ(items(slotRow(maths, 0)->teacherBox()).first(), QStringLiteral("Ann  (-4 left)"));
    EXPECT_EQ(items(slotRow(maths, 1)->teacherBox()).first(), QStringLiteral("Ann  (-4 left)"));

    // Given to Bo, who has no capacity for maths, it no longer counts against hers.
    QComboBox *second = slotRow(maths, 1)->teacherBox();
    second->setFocus();
    // Key Down moves the selection from Ann, the first item, to Bo.
    QTest::keyClick(second, Qt::Key_Down);
    EXPECT_EQ(second->currentText(), QStringLiteral("Bo"));
    // Bo has no capacity, so his row shows no note.
    EXPECT_FALSE(slotRow(maths, 1)->note()->isVisible());
    EXPECT_EQ(items(second).first(), QStringLiteral("Ann  (-3 left)"));
    EXPECT_EQ(slotRow(maths, 0)->note()->text(),
              QStringLiteral("\u26a0 Exceeds Ann's capacity by 3 periods"));

    // Saved and opened again, the class leaves itself out of the stored classes and counts its
    // own slots once: the same figures.
    typeName(dialog(), QStringLiteral("7B"));
    save();
    // The new class was added at the end, so it is card 1.
    openClass(1);
    EXPECT_EQ(items(slotRow(maths, 0)->teacherBox()).first(), QStringLiteral("Ann  (-3 left)"));
    EXPECT_EQ(slotRow(maths, 0)->note()->text(),
              QStringLiteral("\u26a0 Exceeds Ann's capacity by 3 periods"));

    // 7A, edited, counts 7B's 5 and its own 2.
    QTest::keyClick(dialog()->nameField()->lineEdit(), Qt::Key_Escape);
    ASSERT_TRUE(waitForDialogsToClose());
    openClass(0);
    EXPECT_EQ(items(slotRow(maths, 0)->teacherBox()).first(), QStringLiteral("Ann  (-3 left)"));
    click(slotRow(maths, 0)->stepper()->minusButton());
    // One period fewer in 7A's slot: −3 + 1 = −2.
    EXPECT_EQ(items(slotRow(maths, 0)->teacherBox()).first(), QStringLiteral("Ann  (-2 left)"));
}

TEST_F(ClassesScreenTest, ASubjectWithoutEligibleTeachersOffersNoAssignment)
{
    // No describeSchool here: Art is the only subject and it has no teachers.
    awaitTask(provider->updateSchool(School{.name = QStringLiteral("Hill School")}));
    const QString art = addSubject(QStringLiteral("Art"));
    openScreen();
    click(screen->findChild<FloatingActionButton *>());
    EXPECT_TRUE(block(art)->noEligibleLine()->isVisible());
    EXPECT_EQ(block(art)->noEligibleLine()->text(),
              QStringLiteral("No eligible teachers for this subject"));
    EXPECT_FALSE(block(art)->addButton()->isVisible());
    // The noSubjects label stays hidden because a subject exists.
    EXPECT_FALSE(dialog()->findChild<QLabel *>(QStringLiteral("noSubjects"))->isVisible());

    // A teacher added meanwhile reaches the open dialog.
    addTeacher(QStringLiteral("Cy"), {art});
    EXPECT_TRUE(block(art)->addButton()->isVisible());
    EXPECT_FALSE(block(art)->noEligibleLine()->isVisible());
}

TEST_F(ClassesScreenTest, ASlotKeepsATeacherWhoNoLongerTeachesTheSubject)
{
    describeSchool();
    addClass(QStringLiteral("7A"), {{maths, {{bo, 2}}}});
    // Bo now teaches only English, yet 7A still holds a maths slot for him.
    awaitTask(provider->updateTeacher(bo, QStringLiteral("Bo"), {english}, {}));
    openScreen();
    openClass(0);
    QComboBox *box = slotRow(maths, 0)->teacherBox();
    // Shown first, selected, and kept until another teacher is chosen.
    EXPECT_EQ(items(box), (QStringList{QStringLiteral("Bo"), QStringLiteral("Ann  (+4 left)")}));
    EXPECT_EQ(box->currentData().toString(), bo);
    save();
    EXPECT_EQ(provider->classes().first().subjectAssignments,
              (SubjectAssignments{{maths, {{bo, 2}}}}));
}

TEST_F(ClassesScreenTest, TabRunsDownTheFormAsDrawn)
{
    describeSchool();
    addClass(QStringLiteral("7A"), {{english, {{bo, 2}}}});
    openScreen();
    openClass(0);
    // A row made after the dialog opened still takes its place in the order.
    click(block(maths)->addButton());
    // Starting from the name field, the first Tab must reach maths' first teacher box.
    dialog()->nameField()->lineEdit()->setFocus();
    // Order within a row: teacher box, stepper minus, plus, remove; then the block's add button;
    // then the next subject's rows.
    const QList<QWidget *> expected = {
        slotRow(maths, 0)->teacherBox(),   slotRow(maths, 0)->stepper()->minusButton(),
        slotRow(maths, 0)->stepper()->plusButton(), slotRow(maths, 0)->removeButton(),
        block(maths)->addButton(),         slotRow(english, 0)->teacherBox(),
    };
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The expected widget's objectName is streamed into the message to show which step failed.
        EXPECT_EQ(QApplication::focusWidget(), next) << qPrintable(next->objectName());
    }
}

TEST_F(ClassesScreenTest, WithoutSubjectsTheDialogSaysSo)
{
    openScreen();
    // With no classes the empty state shows.
    EXPECT_TRUE(screen->findChild<EmptyState *>()->isVisible());
    EXPECT_EQ(screen->findChild<EmptyState *>()->title(), QStringLiteral("No classes yet"));
    EXPECT_EQ(screen->findChild<EmptyState *>()->hint(),
              QStringLiteral("Tap + to add your first class"));
    click(screen->findChild<FloatingActionButton *>());
    auto *none = dialog()->findChild<QLabel *>(QStringLiteral("noSubjects"));
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(), QStringLiteral("No subjects added yet."));
    typeName(dialog(), QStringLiteral("7A"));
    save();
    // Saving with no subjects stores an empty assignment map.
    EXPECT_TRUE(provider->classes().first().subjectAssignments.isEmpty());
}

TEST_F(ClassesScreenTest, ACancelledDialogChangesNothing)
{
    describeSchool();
    addClass(QStringLiteral("7A"), {{maths, {{ann, 3}}}});
    // A copy taken before the edits, so that the whole record can be compared afterwards.
    const SchoolClass before = provider->classes().first();
    openScreen();
    openClass(0);
    click(slotRow(maths, 0)->stepper()->plusButton());
    click(block(english)->addButton());
    typeName(dialog(), QStringLiteral("Other"));
    click(dialog()->cancelButton());
    ASSERT_TRUE(waitForDialogsToClose());
    // Whole-record equality covers the name, the period change and the added English slot.
    EXPECT_EQ(provider->classes().first(), before);
}

class ClassDeleteTest : public ClassesScreenTest,
                        public ::testing::WithParamInterface<SetupScreenFixture::Answer>
{
};

TEST_P(ClassDeleteTest, OnlyTheConfirmingButtonDeletesAndOnlyItsOwnTimetable)
{
    describeSchool();
    const QString a = addClass(QStringLiteral("7A"), {{maths, {{ann, 2}}}});
    const QString b = addClass(QStringLiteral("7B"), {{english, {{bo, 2}}}});
    // Generates timetables so that both classes have one whose removal can be checked.
    awaitTask(provider->generateTimetable());
    openScreen();

    click(cards(screen).value(0)->deleteButton());
    ConfirmationDialog *confirm = confirmation();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->title(), QStringLiteral("Delete Class"));
    EXPECT_EQ(confirm->text(),
              QStringLiteral("Delete \"7A\"? Its timetable will also be removed."));
    // Applies this instance's way of answering the confirmation.
    GetParam().give(confirm);
    ASSERT_TRUE(waitForDialogsToClose());
    // Polls until the list shrinks to one card rather than checking at once.
    if (GetParam().yes)
        EXPECT_TRUE(waitUntil([&] { return cards(screen).size() == 1; }));
    else
        letTimePass(std::chrono::milliseconds(50)); // any other answer deletes nothing, ever

    if (GetParam().yes) {
        EXPECT_EQ(cardTexts(screen), QStringList{QStringLiteral("7B | 1 / 2 subjects assigned")});
        // Only the deleted class's timetable goes; 7B's stays.
        EXPECT_FALSE(provider->getTimetableForClass(a).has_value());
        EXPECT_TRUE(provider->getTimetableForClass(b).has_value());
    } else {
        EXPECT_EQ(cards(screen).size(), 2);
        EXPECT_TRUE(provider->getTimetableForClass(a).has_value());
    }
}

// One instance per answer from the fixture's list, named after it.
INSTANTIATE_TEST_SUITE_P(Answers, ClassDeleteTest,
                         ::testing::ValuesIn(SetupScreenFixture::answers()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
