/*
 * Exercises the saved-timetables card of the settings screen against a real SchoolProvider,
 * through the screen's widgets as a user would. The helpers read the tiles in shown order with the
 * active one starred, open the New Timetable dialog, type into its name field, create slots
 * directly through the holder, and fill and generate the working copy so that the active slot
 * holds timetables. The tests cover the empty card, creating with trimming and blank refusal, the
 * five-slot limit, a count above five loaded from the store, switching by tap, viewing and
 * printing, and deleting after confirmation.
 */
#include "let_time_pass.h"
#include "settings_screen_fixture.h"

#include <form_dialog.h>
#include <key_value_store.h>
#include <settings_slot_tile.h>
#include <settings_timetables_card.h>
#include <text_field.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

class SettingsTimetablesTest : public SettingsScreenFixture
{
protected:
    // findChildren returns tiles in creation order, which the tests take as the shown order; each
    // newly created slot comes first.
    QList<SettingsSlotTile *> tiles() const { return screen->findChildren<SettingsSlotTile *>(); }

    SettingsSlotTile *tileNamed(const QString &name) const
    {
        // Returns the first tile with that exact name, or nullptr, so names must be unique within
        // a test.
        for (SettingsSlotTile *tile : tiles())
            if (tile->slot().name == name)
                return tile;
        return nullptr;
    }

    // The names of the tiles in order, the active one marked with a star.
    QStringList shownSlots() const
    {
        QStringList names;
        for (const SettingsSlotTile *tile : tiles())
            names << tile->slot().name + (tile->isActive() ? QStringLiteral("*") : QString());
        return names;
    }

    QPushButton *newButton() const { return child<QPushButton>("newTimetableButton"); }

    FormDialog *openNewDialog()
    {
        click(newButton());
        FormDialog *dialog = nullptr;
        // Polls for up to five seconds and captures the dialog when it appears; a timeout returns
        // nullptr, which each caller asserts against.
        static_cast<void>(QTest::qWaitFor(
            [&] { return (dialog = screen->findChild<FormDialog *>()) != nullptr; }, 5000));
        return dialog;
    }

    static void typeName(FormDialog *dialog, const QString &name)
    {
        QLineEdit *edit = dialog->nameField()->lineEdit();
        // Select-all and Delete clear any earlier text first, so a second call replaces the name
        // rather than appending to it; keyClicks then types it key by key.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, name);
    }

    void createSlots(const QStringList &names)
    {
        // Each slot is created through the holder rather than the dialog, and the one created last
        // becomes active, as the starred orders in the tests show.
        for (const QString &name : names)
            ASSERT_FALSE(awaitTask(school->createSlot(name)));
    }

    // The working copy described and generated, saved into the active slot.
    void generateInActiveSlot()
    {
        // Builds one subject, one teacher and two classes asking for 3 and 2 periods, reading each
        // new id back from the end of its list, then generates; the two classes give the two
        // timetables and the 7A, 7B print rows checked later.
        awaitTask(school->updateSchool(School{.name = QStringLiteral("Hill School")}));
        awaitTask(school->addSubject(QStringLiteral("Maths"), 3, 0));
        const QString maths = school->subjects().last().id;
        awaitTask(school->addTeacher(QStringLiteral("Ann"), {maths}, {}));
        const QString ann = school->teachers().last().id;
        awaitTask(school->addClass(QStringLiteral("7A"), {{maths, {{ann, 3}}}}));
        awaitTask(school->addClass(QStringLiteral("7B"), {{maths, {{ann, 2}}}}));
        awaitTask(school->generateTimetable());
        ASSERT_FALSE(school->activeSlot()->timetables.isEmpty());
    }
};

} // namespace

TEST_F(SettingsTimetablesTest, WithoutSlotsTheCardInvitesToStart)
{
    makeHolders();
    openScreen();
    // The counter shows the number of slots against the limit of five.
    EXPECT_EQ(textOf("slotCounter"), QStringLiteral("0/5 timetables"));
    EXPECT_EQ(textOf("noTimetablesText"),
              QStringLiteral("No timetables yet. Set up your school and start editing to create "
                             "one automatically."));
    EXPECT_TRUE(newButton()->isEnabled());
    EXPECT_TRUE(tiles().isEmpty());
}

TEST_F(SettingsTimetablesTest, NewCreatesAnEmptyActiveSlotUnderTheTrimmedName)
{
    makeHolders();
    createSlots({QStringLiteral("Term 1")});
    openScreen();
    EXPECT_EQ(textOf("slotCounter"), QStringLiteral("1/5 timetables"));

    FormDialog *dialog = openNewDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("New Timetable"));
    EXPECT_EQ(dialog->saveButton()->text(), QStringLiteral("Create"));
    EXPECT_EQ(dialog->nameField()->label(), QStringLiteral("Timetable name"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("dialogText"))->text(),
              QStringLiteral("Enter a name for this timetable set:"));
    // The name field has the focus, its label floats and the example shows inside it.
    EXPECT_TRUE(dialog->nameField()->lineEdit()->hasFocus());
    EXPECT_EQ(dialog->nameField()->lineEdit()->placeholderText(),
              QStringLiteral("e.g. Grade 1-5, 2025 Term 1"));

    // Blanks only: nothing happens and the dialog stays.
    typeName(dialog, QStringLiteral("   "));
    click(dialog->saveButton());
    // Blanks create nothing, not even later: only a pause can show that.
    letTimePass(std::chrono::milliseconds(50));
    // The dialog still open with the slot count at 1 shows that blank names are refused inside the
    // dialog.
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_EQ(school->slots().size(), 1);

    typeName(dialog, QStringLiteral("  Term 2 "));
    click(dialog->saveButton());
    SnackBar *bar = waitForSnackBar();
    ASSERT_NE(bar, nullptr);
    // The name is trimmed: the two leading blanks and the one trailing blank are dropped before it
    // is saved and shown.
    EXPECT_EQ(bar->text(), QStringLiteral("Timetable \"Term 2\" created. You are now editing it."));
    EXPECT_EQ(bar->backgroundColor(), theme::color(theme::successGreen));

    // The new slot is listed first and becomes active.
    EXPECT_EQ(shownSlots(), (QStringList{QStringLiteral("Term 2*"), QStringLiteral("Term 1")}));
    EXPECT_EQ(textOf("slotCounter"), QStringLiteral("2/5 timetables"));
    SettingsSlotTile *created = tileNamed(QStringLiteral("Term 2"));
    EXPECT_EQ(created->findChild<QLabel *>(QStringLiteral("slotSummary"))->text(),
              QString::fromUtf8("0 classes · 5 days × 8 periods"));
    EXPECT_EQ(school->school().name, QString()) << "the working copy is empty";
}

TEST_F(SettingsTimetablesTest, ASixthSlotIsRefusedWithTheHoldersMessage)
{
    makeHolders();
    createSlots(
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    openScreen();
    FormDialog *dialog = openNewDialog();
    ASSERT_NE(dialog, nullptr);
    // A fifth appears while the dialog is open, so that the sixth reaches the holder.
    createSlots({QStringLiteral("E")});
    // At five the New button is disabled and the counter reads 5/5, but the dialog that is already
    // open can still submit.
    EXPECT_FALSE(newButton()->isEnabled());
    EXPECT_EQ(textOf("slotCounter"), QStringLiteral("5/5 timetables"));

    typeName(dialog, QStringLiteral("F"));
    click(dialog->saveButton());
    SnackBar *bar = waitForSnackBar();
    ASSERT_NE(bar, nullptr);
    // The refusal comes from the holder and shows in an error-coloured snack bar, while neither
    // the slots nor the tiles grow.
    EXPECT_EQ(bar->text(), QStringLiteral("You can only save 5 timetables within one year. Delete "
                                          "an existing one first."));
    EXPECT_EQ(bar->backgroundColor(), theme::color(theme::errorRed));
    EXPECT_EQ(school->slots().size(), 5);
    EXPECT_EQ(tiles().size(), 5);
}

TEST_F(SettingsTimetablesTest, MoreThanFiveFromTheCloudShowTheRealCount)
{
    QList<TimetableSlot> six;
    for (int i = 0; i < 6; ++i)
        six << TimetableSlot{.id = QStringLiteral("slot-%1").arg(i),
                             .name = QStringLiteral("Synced %1").arg(i),
                             .createdAt = QDateTime::currentDateTime(),
                             .updatedAt = QDateTime::currentDateTime()};
    // Written straight into the store before the holders exist, so the load takes all six without
    // passing through the creation limit.
    awaitTask(stack->store()->setString(QStringLiteral("slots"), TimetableSlot::listToJson(six)));
    makeHolders();
    openScreen();
    // The counter reports the real six against five, and New stays disabled.
    EXPECT_EQ(textOf("slotCounter"), QStringLiteral("6/5 timetables"));
    EXPECT_FALSE(newButton()->isEnabled());
    EXPECT_EQ(tiles().size(), 6);
}

TEST_F(SettingsTimetablesTest, TappingSwitchesOrSaysItIsAlreadyActive)
{
    makeHolders();
    createSlots({QStringLiteral("Primary"), QStringLiteral("Secondary")});
    openScreen();
    QSignalSpy views(screen.data(), &SettingsScreen::fullTimetableRequested);
    // Secondary was created last, so it is active and listed first.
    ASSERT_EQ(shownSlots(), (QStringList{QStringLiteral("Secondary*"), QStringLiteral("Primary")}));

    click(tileNamed(QStringLiteral("Primary")));
    SnackBar *bar = waitForSnackBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QStringLiteral("Switched to \"Primary\""));
    EXPECT_EQ(bar->backgroundColor(), theme::color(theme::savedTimetablesTeal));
    EXPECT_EQ(shownSlots(), (QStringList{QStringLiteral("Secondary"), QStringLiteral("Primary*")}));
    // slots() follows the shown order, so index 1 is Primary.
    EXPECT_EQ(school->activeSlotId(), school->slots().at(1).id);
    // Dismissed so that the wait below can tell the next snack bar from this one.
    bar->dismiss();

    // The active slot has no timetables: a message, and nothing opens.
    click(tileNamed(QStringLiteral("Primary")));
    // Waits for a snack bar whose text differs from the switch message, since that text could
    // still be showing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            SnackBar *now = SnackBar::current(screen);
            return now && now->text() != QStringLiteral("Switched to \"Primary\"");
        },
        5000));
    EXPECT_EQ(SnackBar::current(screen)->text(),
              QStringLiteral("This is already the active timetable. Go back to edit it."));
    EXPECT_EQ(SnackBar::current(screen)->backgroundColor(),
              SnackBar::colorFor(SnackBar::Kind::Neutral));
    // The active slot has no timetables, so no full view is requested and its tile has no view
    // button.
    EXPECT_EQ(views.count(), 0);
    EXPECT_EQ(tileNamed(QStringLiteral("Primary"))
                  ->findChild<QToolButton *>(QStringLiteral("viewSlotButton")),
              nullptr);
}

TEST_F(SettingsTimetablesTest, ASlotWithTimetablesOpensItsFullTableAndPrintsThroughTheService)
{
    makeHolders();
    // Hill is created last and so is active; the generation fills it and leaves Spare empty.
    createSlots({QStringLiteral("Spare"), QStringLiteral("Hill")});
    generateInActiveSlot();
    openScreen();
    QSignalSpy views(screen.data(), &SettingsScreen::fullTimetableRequested);
    SettingsSlotTile *hill = tileNamed(QStringLiteral("Hill"));
    ASSERT_NE(hill, nullptr);
    ASSERT_TRUE(hill->isActive());

    // Tapping the active tile once it has timetables requests the full view with that slot.
    click(hill);
    ASSERT_EQ(views.count(), 1);
    EXPECT_EQ(views.at(0).at(0).value<TimetableSlot>().name, QStringLiteral("Hill"));

    // View from a tile that is not active opens its stored data without switching.
    awaitTask(school->switchSlot(tileNamed(QStringLiteral("Spare"))->slot().id));
    // The tile is looked up again after the switch, and its active state is read from the tile now
    // shown.
    hill = tileNamed(QStringLiteral("Hill"));
    ASSERT_FALSE(hill->isActive());
    click(hill->findChild<QToolButton *>(QStringLiteral("viewSlotButton")));
    ASSERT_EQ(views.count(), 2);
    const TimetableSlot viewed = views.at(1).at(0).value<TimetableSlot>();
    // The viewed slot carries its two stored timetables although Hill is no longer active.
    EXPECT_EQ(viewed.timetables.size(), 2);
    EXPECT_EQ(school->activeSlot()->name, QStringLiteral("Spare"));

    // The print goes through the fixture's recording callback, which keeps the arguments and then
    // calls the export service.
    click(hill->findChild<QToolButton *>(QStringLiteral("printSlotButton")));
    ASSERT_EQ(prints.size(), 1);
    QStringList printed;
    for (const ClassTimetablePair &row : prints.first().rows)
        printed << row.schoolClass.name;
    // Rows, school, subjects and teachers come from Hill's stored data, not from Spare, which is
    // the active working copy now.
    EXPECT_EQ(printed, (QStringList{QStringLiteral("7A"), QStringLiteral("7B")}));
    EXPECT_EQ(prints.first().school.name, QStringLiteral("Hill School"));
    EXPECT_EQ(prints.first().subjects.size(), 1);
    EXPECT_EQ(prints.first().teachers.size(), 1);
    // The service rendered the page and handed it to the print dialog.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !printer->requests.isEmpty(); }, waitLimitMs));
    // Only the start of the recorded document is checked, for the PDF header.
    EXPECT_TRUE(printer->lastDocument().startsWith("%PDF"));
    EXPECT_EQ(school->activeSlot()->name, QStringLiteral("Spare"));
}

TEST_F(SettingsTimetablesTest, DeleteAsksAndOnlyTheConfirmationDeletes)
{
    makeHolders();
    createSlots({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    openScreen();
    // Three, created last, is active and first.
    ASSERT_EQ(shownSlots(), (QStringList{QStringLiteral("Three*"), QStringLiteral("Two"),
                                         QStringLiteral("One")}));

    click(tileNamed(QStringLiteral("Three"))
              ->findChild<QToolButton *>(QStringLiteral("deleteSlotButton")));
    ConfirmationDialog *dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Delete Timetable"));
    EXPECT_EQ(dialog->text(), QStringLiteral("Delete \"Three\"?\nThis cannot be undone."));
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Delete"));
    click(dialog->cancelButton());
    ASSERT_TRUE(waitForDialogClosed());
    // Cancel deletes nothing, not even later: only a pause can show that.
    letTimePass(std::chrono::milliseconds(50));
    // All three slots remain after the cancel.
    EXPECT_EQ(school->slots().size(), 3);

    // The active one: the first that remains becomes active.
    click(tileNamed(QStringLiteral("Three"))
              ->findChild<QToolButton *>(QStringLiteral("deleteSlotButton")));
    dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    click(dialog->confirmButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tiles().size() == 2; }, 5000));
    // Deleting the active Three makes Two, the first remaining in shown order, active.
    EXPECT_EQ(shownSlots(), (QStringList{QStringLiteral("Two*"), QStringLiteral("One")}));

    // Another one: the active slot stays.
    click(tileNamed(QStringLiteral("One"))
              ->findChild<QToolButton *>(QStringLiteral("deleteSlotButton")));
    dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    click(dialog->confirmButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tiles().size() == 1; }, 5000));
    // Deleting an inactive slot leaves Two active, and the counter drops to 1/5.
    EXPECT_EQ(shownSlots(), (QStringList{QStringLiteral("Two*")}));
    EXPECT_EQ(textOf("slotCounter"), QStringLiteral("1/5 timetables"));
    EXPECT_EQ(SnackBar::current(screen), nullptr) << "no message follows a deletion";
}
