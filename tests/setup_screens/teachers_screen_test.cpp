/*
 * Tests the teachers setup screen and its teacher dialog: adding, the capacity bar and per-subject
 * steppers, the order of subject ids, cancelling and deleting. describeSchool seeds a school that
 * the bar reads as a 40-period week, plus three subjects whose ids the fixture keeps. row, check
 * and stepper then find one subject's controls inside whichever dialog is open, so they are valid
 * only while a dialog is showing. Each test reads results back from the provider after the dialog
 * closes. Deletion runs once per answer from the fixture.
 */
#include "let_time_pass.h"
#include "setup_screen_fixture.h"

#include "capacity_bar.h"
#include "floating_action_button.h"
#include "stepper.h"
#include "teacher_dialog.h"
#include "teachers_screen.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Members are public so that the parameterised delete suite and helper lambdas can reach them.
class TeachersScreenTest : public SetupScreenFixture
{
public:
    TeachersScreen *screen = nullptr;
    // Ids from addSubject in describeSchool; they stay empty in tests that never call it.
    QString maths, english, art;

    void openScreen() { screen = open(new TeachersScreen(provider)); }
    // A school of 5 days and 8 periods, a week of 40, with three subjects.
    void describeSchool()
    {
        // Only the name is set here. The bars below read this school as a week of 40 periods.
        awaitTask(provider->updateSchool(School{.name = QStringLiteral("Hill School")}));
        maths = addSubject(QStringLiteral("Maths"));
        english = addSubject(QStringLiteral("English"));
        art = addSubject(QStringLiteral("Art"));
    }
    // The open form cast to _TeacherDialog; null when no form is open or when it is of another
    // kind.
    _TeacherDialog *dialog() const { return qobject_cast<_TeacherDialog *>(formDialog()); }
    // Clicks the card at index and returns the dialog that it opened, or null.
    _TeacherDialog *openTeacher(qsizetype index)
    {
        click(cards(screen).value(index));
        return dialog();
    }

    // The check box and the capacity stepper of a subject's row in the open dialog.
    QWidget *row(const QString &subjectId) const
    {
        // Rows are matched by their subjectId property. A row must also have a parent widget, so a
        // parentless widget under the same object name is skipped.
        for (QWidget *row : dialog()->findChildren<QWidget *>(QStringLiteral("subjectRow")))
            if (row->property("subjectId").toString() == subjectId && row->parentWidget())
                return row;
        // No row has that id. check and stepper dereference the result, so callers must pass an id
        // the school has.
        return nullptr;
    }
    QCheckBox *check(const QString &subjectId) const
    {
        return row(subjectId)->findChild<QCheckBox *>();
    }
    Stepper *stepper(const QString &subjectId) const
    {
        return row(subjectId)->findChild<Stepper *>();
    }
    bool plusEnabled(const QString &subjectId) const
    {
        return stepper(subjectId)->plusButton()->isEnabled();
    }
    bool minusEnabled(const QString &subjectId) const
    {
        return stepper(subjectId)->minusButton()->isEnabled();
    }
    // Joins the bar's two texts with " | ", giving for example "Weekly capacity: 0 / 40 periods |
    // 40 left".
    QString bar() const
    {
        return dialog()->capacityBar()->mainText() + QStringLiteral(" | ") +
               dialog()->capacityBar()->trailingText();
    }
    // An ASSERT inside a void helper returns only from the helper, so a form that stays open does
    // not stop the calling test by itself.
    void save()
    {
        click(dialog()->saveButton());
        ASSERT_TRUE(waitForDialogsToClose());
    }
};

TEST_F(TeachersScreenTest, ANewTeacherWithoutSubjectsIsStoredAndWarnedAbout)
{
    openScreen();
    EXPECT_TRUE(screen->findChild<EmptyState *>()->isVisible());
    EXPECT_EQ(screen->findChild<EmptyState *>()->title(), QStringLiteral("No teachers yet"));
    EXPECT_EQ(screen->findChild<EmptyState *>()->hint(),
              QStringLiteral("Tap + to add your first teacher"));
    click(screen->findChild<FloatingActionButton *>());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->title(), QStringLiteral("Add Teacher"));
    EXPECT_EQ(dialog()->saveButton()->text(), QStringLiteral("Add"));
    EXPECT_EQ(dialog()->nameField()->label(), QStringLiteral("Teacher Name"));
    EXPECT_TRUE(dialog()->nameField()->lineEdit()->hasFocus());
    // With nothing checked, the load is 0 of the 40-period week.
    EXPECT_EQ(bar(), QStringLiteral("Weekly capacity: 0 / 40 periods | 40 left"));
    // The noSubjects label stands in for the subject rows while the school has no subjects.
    auto *none = dialog()->findChild<QLabel *>(QStringLiteral("noSubjects"));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(), QStringLiteral("No subjects added yet. Add subjects first."));

    typeName(dialog(), QStringLiteral("   "));
    click(dialog()->saveButton());
    // A blank name keeps the dialog and stores nothing, not even later: only a pause can show that.
    letTimePass(std::chrono::milliseconds(30));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(provider->teachers().isEmpty());

    // Spaces around the name are trimmed on save.
    typeName(dialog(), QStringLiteral(" Ann Lee "));
    save();
    ASSERT_EQ(provider->teachers().size(), 1);
    const Teacher ann = provider->teachers().first();
    EXPECT_EQ(ann.name, QStringLiteral("Ann Lee"));
    EXPECT_TRUE(ann.subjectIds.isEmpty());
    EXPECT_TRUE(ann.subjectCapacities.isEmpty());
    ListCard *card = cards(screen).value(0);
    ASSERT_NE(card, nullptr);
    // A teacher with no subjects gets an orange, italic warning line on the card.
    EXPECT_EQ(card->detail(), QStringLiteral("No subjects assigned"));
    EXPECT_EQ(card->detailColor(), theme::color(theme::warningOrange));
    EXPECT_TRUE(card->isDetailItalic());
}

TEST_F(TeachersScreenTest, CardsNameTheSubjectsInTheSchoolsOrder)
{
    describeSchool();
    // Ann's ids are out of school order and include "gone", which no subject has; Bo has only
    // "gone".
    addTeacher(QStringLiteral("Ann"), {art, QStringLiteral("gone"), maths});
    addTeacher(QStringLiteral("Bo"), {QStringLiteral("gone")});
    openScreen();
    // The card lists known subjects in the order the school added them and drops unknown ids. Bo,
    // left with none, gets the warning text.
    EXPECT_EQ(cardTexts(screen), (QStringList{QStringLiteral("Ann | Maths, Art"),
                                              QStringLiteral("Bo | No subjects assigned")}));
}

TEST_F(TeachersScreenTest, AFullWeekShowsFullInRedAndStopsEveryPlus)
{
    describeSchool();
    // Maths 30 plus English 10 fill the 40-period week; Art is taught but has no capacity entry.
    addTeacher(QStringLiteral("Ann"), {maths, english, art}, {{maths, 30}, {english, 10}});
    openScreen();
    openTeacher(0);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->title(), QStringLiteral("Edit Teacher"));
    EXPECT_EQ(bar(), QStringLiteral("Weekly capacity: 40 / 40 periods | Full"));
    EXPECT_EQ(dialog()->capacityBar()->look().main, theme::color(theme::errorRed));
    EXPECT_EQ(dialog()->capacityBar()->look().trailing, theme::color(theme::errorRed));
    // A subject without a capacity shows the infinity sign in green, while a set one shows its
    // number in the teachers' accent colour.
    EXPECT_EQ(stepper(art)->valueText(), QStringLiteral("\u221e"));
    EXPECT_EQ(stepper(art)->valueColor(), theme::color(theme::successGreen));
    EXPECT_EQ(stepper(maths)->valueText(), QStringLiteral("30"));
    EXPECT_EQ(stepper(maths)->valueColor(), theme::color(theme::teachersAccent));
    // With the week full, no subject's plus is enabled.
    for (const QString &id : {maths, english, art})
        EXPECT_FALSE(plusEnabled(id)) << qPrintable(id);
    EXPECT_TRUE(minusEnabled(maths));
    EXPECT_TRUE(minusEnabled(english));
    // Art's minus is off because it has no capacity to lower.
    EXPECT_FALSE(minusEnabled(art));

    // One period less gives every checked subject one period of room.
    click(stepper(maths)->minusButton());
    // Maths going from 30 to 29 makes 39 of 40, so the bar shows 1 left and returns to its normal
    // colours.
    EXPECT_EQ(bar(), QStringLiteral("Weekly capacity: 39 / 40 periods | 1 left"));
    EXPECT_EQ(dialog()->capacityBar()->look().main, theme::color(theme::teachersAccent));
    EXPECT_EQ(dialog()->capacityBar()->look().trailing, theme::color(theme::textSecondary));
    EXPECT_TRUE(plusEnabled(art));
    // Art takes the one free period, going from infinity to 1. That fills the week again and turns
    // Maths's plus off.
    click(stepper(art)->plusButton());
    EXPECT_EQ(stepper(art)->valueText(), QStringLiteral("1"));
    EXPECT_FALSE(plusEnabled(maths));
}

TEST_F(TeachersScreenTest, UncheckingFreesItsCapacityAndLoweringToZeroKeepsTheEntry)
{
    describeSchool();
    // Maths 6 and English 2 make 8 of 40.
    addTeacher(QStringLiteral("Ann"), {maths, english}, {{maths, 6}, {english, 2}});
    openScreen();
    openTeacher(0);
    EXPECT_EQ(bar(), QStringLiteral("Weekly capacity: 8 / 40 periods | 32 left"));

    // Unchecking Maths hides its capacity row and drops its 6 from the total, leaving 2 of 40.
    click(check(maths));
    EXPECT_FALSE(row(maths)->findChild<QWidget *>(QStringLiteral("capacityRow"))->isVisible());
    EXPECT_EQ(bar(), QStringLiteral("Weekly capacity: 2 / 40 periods | 38 left"));
    // Checked again, Maths comes back with no capacity, not with its old 6.
    click(check(maths));
    EXPECT_EQ(stepper(maths)->valueText(), QStringLiteral("\u221e"));

    // Two steps down take English from 2 to 0, which shows as infinity with minus off.
    click(stepper(english)->minusButton());
    click(stepper(english)->minusButton());
    EXPECT_EQ(stepper(english)->valueText(), QStringLiteral("\u221e"));
    EXPECT_FALSE(minusEnabled(english));
    save();
    const Teacher ann = provider->teachers().first();
    // Unchecked and checked again: at the end, and without a capacity.
    EXPECT_EQ(ann.subjectIds, (QStringList{english, maths}));
    // English keeps an explicit 0 in the map, while re-checked Maths has no entry at all.
    EXPECT_EQ(ann.subjectCapacities, (OrderedMap<std::int64_t>{{english, 0}}));
}

TEST_F(TeachersScreenTest, AShortenedWeekShowsTheNegativeRemainderAndNoPlus)
{
    describeSchool();
    // English is given a capacity of 10 though Ann does not teach it.
    addTeacher(QStringLiteral("Ann"), {maths, art}, {{maths, 30}, {english, 10}});
    // Three days of 8 periods make a 24-period week.
    awaitTask(provider->updateSchool(
        School{.name = QStringLiteral("Hill School"), .numberOfDays = 3, .periodsPerDay = 8}));
    openScreen();
    openTeacher(0);
    // The capacity of a subject the teacher no longer teaches still counts.
    EXPECT_EQ(bar(), QStringLiteral("Weekly capacity: 40 / 24 periods | -16 left"));
    // Over the limit, no plus is enabled.
    EXPECT_FALSE(plusEnabled(maths));
    EXPECT_FALSE(plusEnabled(art));
}

TEST_F(TeachersScreenTest, EditingKeepsTheOrderAndAppendsCheckedSubjects)
{
    describeSchool();
    // Ann's ids start as art then maths, against the school's order.
    addTeacher(QStringLiteral("Ann"), {art, maths});
    openScreen();
    openTeacher(0);
    // English is checked and raised from no capacity to 1.
    click(check(english));
    click(stepper(english)->plusButton());
    typeName(dialog(), QStringLiteral("Ann Smith"));
    // Return in the name field saves, as the Save button would.
    QTest::keyClick(dialog()->nameField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitForDialogsToClose());
    const Teacher ann = provider->teachers().first();
    EXPECT_EQ(ann.name, QStringLiteral("Ann Smith"));
    // Stored ids keep Ann's order with English appended, while the card still lists subjects in
    // school order.
    EXPECT_EQ(ann.subjectIds, (QStringList{art, maths, english}));
    EXPECT_EQ(ann.subjectCapacities, (OrderedMap<std::int64_t>{{english, 1}}));
    EXPECT_EQ(cardTexts(screen), QStringList{QStringLiteral("Ann Smith | Maths, English, Art")});
    // The first stored slot holds the same teacher as the provider.
    EXPECT_EQ(storedSlots().at(0).teachers.first(), ann);
}

TEST_F(TeachersScreenTest, ACancelledDialogChangesNothing)
{
    describeSchool();
    addTeacher(QStringLiteral("Ann"), {maths}, {{maths, 4}});
    // Copied before the dialog opens, so that whole teachers can be compared afterwards.
    const Teacher before = provider->teachers().first();
    openScreen();
    openTeacher(0);
    click(check(art));
    click(stepper(maths)->plusButton());
    typeName(dialog(), QStringLiteral("Other"));
    // Escape on a changed form asks first, and discard accepts the loss.
    QTest::keyClick(dialog()->nameField()->lineEdit(), Qt::Key_Escape);
    discard();
    ASSERT_TRUE(waitForDialogsToClose());
    EXPECT_EQ(provider->teachers().first(), before);
}

class TeacherDeleteTest : public TeachersScreenTest,
                          public ::testing::WithParamInterface<SetupScreenFixture::Answer>
{
};

TEST_P(TeacherDeleteTest, OnlyTheConfirmingButtonDeletes)
{
    describeSchool();
    const QString ann = addTeacher(QStringLiteral("Ann"), {maths});
    const QString bo = addTeacher(QStringLiteral("Bo"), {maths, art});
    // In 7A, Maths is split between Ann with 3 and Bo with 1, and Art is taught by Ann alone with
    // 2.
    addClass(QStringLiteral("7A"), {{maths, {{ann, 3}, {bo, 1}}}, {art, {{ann, 2}}}});
    openScreen();

    click(cards(screen).value(0)->deleteButton());
    ConfirmationDialog *dialog = confirmation();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Delete Teacher"));
    EXPECT_EQ(dialog->text(),
              QStringLiteral("Delete \"Ann\"? They will be removed from all class assignments."));
    // give answers the confirmation as this case describes; only cases with yes set confirm.
    GetParam().give(dialog);
    ASSERT_TRUE(waitForDialogsToClose());
    if (GetParam().yes)
        EXPECT_TRUE(waitUntil([&] { return cards(screen).size() == 1; }));
    else
        letTimePass(std::chrono::milliseconds(50)); // any other answer deletes nothing, ever

    // Read once, whichever answer was given.
    const SubjectAssignments assignments = provider->classes().first().subjectAssignments;
    if (GetParam().yes) {
        EXPECT_EQ(cardTexts(screen), QStringList{QStringLiteral("Bo | Maths, Art")});
        // Ann was the only teacher of art in 7A: the subject goes from the class.
        EXPECT_EQ(assignments, (SubjectAssignments{{maths, {{bo, 1}}}}));
    } else {
        // Both teachers remain, and 7A keeps both subjects.
        EXPECT_EQ(cards(screen).size(), 2);
        EXPECT_EQ(assignments.size(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, TeacherDeleteTest,
                         ::testing::ValuesIn(SetupScreenFixture::answers()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
