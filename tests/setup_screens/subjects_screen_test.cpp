/*
 * Drives the subjects setup screen through the shared fixture. Each test seeds the provider, opens
 * a SubjectsScreen, and clicks cards, the add button and dialog controls. It then checks both the
 * widgets and what the provider and its stored timetables hold. Adding, editing, dismissing and
 * deleting are covered, the last two as parameterised suites fed by a DismissCase table and by the
 * fixture's list of answers. Saves finish after the click returns, so each save is followed by
 * waitForDialogsToClose or waitUntil before the provider is read. Outcomes that must never happen
 * are checked only after letTimePass.
 */
#include "let_time_pass.h"
#include "setup_screen_fixture.h"

#include "color_swatches.h"
#include "empty_state.h"
#include "floating_action_button.h"
#include "slider_row.h"
#include "subjects_screen.h"

#include <QPushButton>
#include <QSlider>

namespace {

// Holds the screen under test and small lookups into it; openScreen must run before the others,
// since every one of them goes through screen.
class SubjectsScreenTest : public SetupScreenFixture
{
protected:
    // Set by openScreen and null until then.
    SubjectsScreen *screen = nullptr;

    void openScreen() { screen = open(new SubjectsScreen(provider)); }
    void pressAdd() { click(screen->findChild<FloatingActionButton *>()); }
    // QList::value returns null for an index with no card instead of reading past the list.
    ListCard *card(qsizetype i) const { return cards(screen).value(i); }
    // findChild returns the first ColorSwatches under the dialog, or null when the form has none.
    ColorSwatches *swatches(FormDialog *dialog) const
    {
        return dialog->findChild<ColorSwatches *>();
    }
    // The periods-per-week row is taken to be the only SliderRow in the dialog.
    SliderRow *periods(FormDialog *dialog) const { return dialog->findChild<SliderRow *>(); }
};

// Starts from an empty provider, so the empty state must show and the add button must still work.
TEST_F(SubjectsScreenTest, WithoutSubjectsShowsTheEmptyStateAndStillAdds)
{
    openScreen();
    auto *empty = screen->findChild<EmptyState *>();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->title(), QStringLiteral("No subjects yet"));
    EXPECT_EQ(empty->hint(), QStringLiteral("Tap + to add your first subject"));
    EXPECT_EQ(screen->findChild<FloatingActionButton *>()->text(), QStringLiteral("Add Subject"));

    pressAdd();
    FormDialog *dialog = formDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Add Subject"));
    EXPECT_EQ(dialog->saveButton()->text(), QStringLiteral("Add"));
    EXPECT_EQ(dialog->nameField()->label(), QStringLiteral("Subject Name"));
    EXPECT_TRUE(dialog->nameField()->lineEdit()->hasFocus());
    // A new subject's form starts at 3 periods and with the first swatch marked.
    EXPECT_EQ(periods(dialog)->valueText(), QStringLiteral("3"));
    EXPECT_EQ(swatches(dialog)->markedSwatch(), 0);

    // The name is padded with spaces on both sides, and the stored name below is expected trimmed.
    typeName(dialog, QStringLiteral("  Biology  "));
    // Return in the name field saves.
    QTest::keyClick(dialog->nameField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitForDialogsToClose());
    ASSERT_EQ(provider->subjects().size(), 1);
    const Subject added = provider->subjects().first();
    EXPECT_EQ(added.name, QStringLiteral("Biology"));
    EXPECT_EQ(added.periodsPerWeek, 3);
    EXPECT_EQ(added.colorIndex, 0);
    // The empty state hides once a card exists, with no reopening of the screen.
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(cardTexts(screen), QStringList{QStringLiteral("Biology | 3 periods / week")});
    // No school name yet: what was entered is kept all the same, in a saved timetable named
    // as a new one without a name.
    const QList<TimetableSlot> stored = storedSlots();
    ASSERT_EQ(stored.size(), 1);
    // "Timetable 1" is the name the store gives a new unnamed slot, and that slot's subjects must
    // equal the provider's.
    EXPECT_EQ(stored.first().name, QStringLiteral("Timetable 1"));
    EXPECT_EQ(stored.first().subjects, provider->subjects());
}

TEST_F(SubjectsScreenTest, ABlankNameKeepsTheDialogOpenAndStoresNothing)
{
    openScreen();
    pressAdd();
    FormDialog *dialog = formDialog();
    typeName(dialog, QStringLiteral("   "));
    click(dialog->saveButton());
    // A blank name keeps the dialog and stores nothing, not even later: only a pause can show that.
    letTimePass(std::chrono::milliseconds(50));
    // The same pointer coming back shows the dialog was neither closed nor replaced by another.
    EXPECT_EQ(formDialog(), dialog);
    EXPECT_TRUE(provider->subjects().isEmpty());
}

TEST_F(SubjectsScreenTest, AddsWithTheChosenPeriodsAndColourAtTheEnd)
{
    // Maths is seeded with 5 periods and colour index 1, so the new subject must land after it.
    addSubject(QStringLiteral("Maths"), 5, 1);
    openScreen();
    pressAdd();
    FormDialog *dialog = formDialog();
    typeName(dialog, QStringLiteral("physics"));
    // QSlider::setValue emits valueChanged, so the row's value text follows, and label plus value
    // read "Periods per week: 7".
    periods(dialog)->slider()->setValue(7);
    EXPECT_EQ(periods(dialog)->label() + periods(dialog)->valueText(),
              QStringLiteral("Periods per week: 7"));
    // Clicks the centre of swatch index 4 as a user would, rather than setting the mark directly.
    QTest::mouseClick(swatches(dialog), Qt::LeftButton, {},
                      swatches(dialog)->swatchRect(4).center());
    EXPECT_EQ(swatches(dialog)->markedSwatch(), 4);
    click(dialog->saveButton());
    ASSERT_TRUE(waitForDialogsToClose());
    EXPECT_EQ(cardTexts(screen), (QStringList{QStringLiteral("Maths | 5 periods / week"),
                                              QStringLiteral("physics | 7 periods / week")}));
    const Subject added = provider->subjects().last();
    EXPECT_EQ(added.periodsPerWeek, 7);
    EXPECT_EQ(added.colorIndex, 4);
}

TEST_F(SubjectsScreenTest, EditsInPlaceAndAnUnchangedUpdateStillClearsTheTimetables)
{
    // A named school, one teacher and one class give generateTimetable something to build, so
    // there is a timetable for the later update to clear.
    awaitTask(provider->updateSchool(School{.name = QStringLiteral("Hill School")}));
    const QString maths = addSubject(QStringLiteral("Maths"), 5, 1);
    addSubject(QStringLiteral("Art"), 2, 3);
    const QString ann = addTeacher(QStringLiteral("Ann"), {maths});
    addClass(QStringLiteral("7A"), {{maths, {{ann, 4}}}});
    awaitTask(provider->generateTimetable());
    openScreen();

    // Clicking the card body opens the edit form; the second edit below uses the card's edit
    // button instead.
    click(card(0));
    FormDialog *dialog = formDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Edit Subject"));
    EXPECT_EQ(dialog->saveButton()->text(), QStringLiteral("Update"));
    EXPECT_EQ(dialog->nameField()->text(), QStringLiteral("Maths"));
    EXPECT_EQ(periods(dialog)->valueText(), QStringLiteral("5"));
    EXPECT_EQ(swatches(dialog)->markedSwatch(), 1);
    // Saved without any change.
    click(dialog->saveButton());
    ASSERT_TRUE(waitForDialogsToClose());
    // Even an identical update drops every generated timetable.
    EXPECT_TRUE(provider->timetables().isEmpty());

    click(card(1)->editButton());
    dialog = formDialog();
    typeName(dialog, QStringLiteral("Fine Art"));
    periods(dialog)->slider()->setValue(4);
    click(dialog->saveButton());
    ASSERT_TRUE(waitForDialogsToClose());
    EXPECT_EQ(cardTexts(screen), (QStringList{QStringLiteral("Maths | 5 periods / week"),
                                              QStringLiteral("Fine Art | 4 periods / week")}));
    // Colour index 3 from the seed is kept, because the swatches were not touched.
    EXPECT_EQ(provider->subjects().at(1).colorIndex, 3);
    // The stored slot carries the renamed subject in the same position.
    EXPECT_EQ(storedSlots().at(0).subjects.at(1).name, QStringLiteral("Fine Art"));
}

TEST_F(SubjectsScreenTest, AColourIndexBeyondThePaletteIsShownModuloAndKept)
{
    // Both values are beyond what the dialog offers: 12 periods and colour index 14.
    addSubject(QStringLiteral("Drama"), 12, 14);
    openScreen();
    click(card(0));
    FormDialog *dialog = formDialog();
    ASSERT_NE(dialog, nullptr);
    // No swatch is marked, because 14 matches no swatch index.
    EXPECT_EQ(swatches(dialog)->markedSwatch(), -1);
    // The stored periods lie beyond the slider too; they stay until it is moved.
    EXPECT_EQ(periods(dialog)->valueText(), QStringLiteral("12"));
    click(dialog->saveButton());
    ASSERT_TRUE(waitForDialogsToClose());
    // Saving unchanged keeps the stored index 14. Only color() reduces it, here onto palette entry
    // 2.
    EXPECT_EQ(provider->subjects().first().colorIndex, 14);
    EXPECT_EQ(provider->subjects().first().periodsPerWeek, 12);
    EXPECT_EQ(provider->subjects().first().color(), Subject::palette[2]);
}

// One way of leaving the edit form without saving, with the name used in test output.
struct DismissCase
{
    const char *name;
    std::function<void(FormDialog *)> dismiss;
    // Whether it asks "Discard your changes?" before it closes the edited form.
    bool asks;
};

// googletest calls this PrintTo to show a failing case by its name instead of dumping the struct's
// bytes.
void PrintTo(const DismissCase &c, std::ostream *os)
{
    *os << c.name;
}

// Runs ChangesNothing once per DismissCase.
class SubjectDialogDismissTest : public SubjectsScreenTest,
                                 public ::testing::WithParamInterface<DismissCase>
{
};

// Every dismissal, whether it asks first or not, must leave the seeded subject as it was and the
// screen still showing.
TEST_P(SubjectDialogDismissTest, ChangesNothing)
{
    addSubject(QStringLiteral("Maths"), 5, 1);
    openScreen();
    click(card(0));
    FormDialog *dialog = formDialog();
    typeName(dialog, QStringLiteral("Changed"));
    periods(dialog)->slider()->setValue(9);
    GetParam().dismiss(dialog);
    // Cancel closes at once; Escape and a click beside the form first ask the discard question.
    EXPECT_EQ(discardQuestion() != nullptr, GetParam().asks);
    // Answers the question with discard so that the form can close.
    if (GetParam().asks)
        discard();
    ASSERT_TRUE(waitForDialogsToClose());
    EXPECT_EQ(provider->subjects().first().name, QStringLiteral("Maths"));
    EXPECT_EQ(provider->subjects().first().periodsPerWeek, 5);
    EXPECT_TRUE(screen->isVisible());
}

// The third argument turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Dismissals, SubjectDialogDismissTest,
    ::testing::Values(
        DismissCase{"Cancel", [](FormDialog *d) { SetupScreenFixture::click(d->cancelButton()); },
                    false},
        DismissCase{"Escape",
                    [](FormDialog *d) {
                        // Escape goes to the name field, which holds focus in the open form.
                        QTest::keyClick(d->nameField()->lineEdit(), Qt::Key_Escape);
                    },
                    true},
        DismissCase{"ClickBeside",
                    [](FormDialog *d) { QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(4, 4)); },
                    true}),
    [](const ::testing::TestParamInfo<DismissCase> &info) { return info.param.name; });

// Runs the delete test once for each answer that the fixture lists.
class SubjectDeleteTest : public SubjectsScreenTest,
                          public ::testing::WithParamInterface<SetupScreenFixture::Answer>
{
};

TEST_P(SubjectDeleteTest, OnlyTheConfirmingButtonDeletes)
{
    const QString maths = addSubject(QStringLiteral("Maths"));
    const QString art = addSubject(QStringLiteral("Art"));
    // Ann teaches both subjects and has a capacity of 4 for Maths, so removing Maths must reach
    // her subject list.
    const QString ann = addTeacher(QStringLiteral("Ann"), {maths, art}, {{maths, 4}});
    addClass(QStringLiteral("7A"), {{maths, {{ann, 4}}}, {art, {{ann, 1}}}});
    openScreen();

    click(card(0)->deleteButton());
    ConfirmationDialog *dialog = confirmation();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Delete Subject"));
    EXPECT_EQ(dialog->text(),
              QStringLiteral("Delete \"Maths\"? This will affect teacher and class assignments."));
    // give answers the confirmation in the way this case describes; only cases with yes set
    // confirm.
    GetParam().give(dialog);
    ASSERT_TRUE(waitForDialogsToClose());
    // A confirmed delete finishes later, so the test waits until one card remains.
    if (GetParam().yes)
        EXPECT_TRUE(waitUntil([&] { return cards(screen).size() == 1; }));
    else
        letTimePass(std::chrono::milliseconds(50)); // any other answer deletes nothing, ever

    if (GetParam().yes) {
        // Art was seeded without a count, and its card reads 3 periods.
        EXPECT_EQ(cardTexts(screen), QStringList{QStringLiteral("Art | 3 periods / week")});
        // Deleting Maths removes it from Ann's subject ids and from 7A's assignments.
        EXPECT_EQ(provider->teachers().first().subjectIds, QStringList{art});
        EXPECT_FALSE(provider->classes().first().subjectAssignments.contains(maths));
    } else {
        EXPECT_EQ(cards(screen).size(), 2);
        EXPECT_EQ(provider->subjects().size(), 2);
        // Without confirmation, 7A keeps its Maths assignment.
        EXPECT_TRUE(provider->classes().first().subjectAssignments.contains(maths));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SubjectDeleteTest,
                         ::testing::ValuesIn(SetupScreenFixture::answers()),
                         [](const auto &info) { return std::string(info.param.name); });

// After the only subject goes, the empty state comes back and no card remains.
TEST_F(SubjectsScreenTest, DeletingTheLastSubjectBringsBackTheEmptyState)
{
    addSubject(QStringLiteral("Maths"));
    openScreen();
    click(card(0)->deleteButton());
    click(confirmation()->confirmButton());
    // The deletion is awaited through the provider, because it completes after the click returns.
    ASSERT_TRUE(waitUntil([this] { return provider->subjects().isEmpty(); }));
    EXPECT_TRUE(screen->findChild<EmptyState *>()->isVisible());
    EXPECT_TRUE(cards(screen).isEmpty());
}

} // namespace
