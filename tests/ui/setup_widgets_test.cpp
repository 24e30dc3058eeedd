/*
 * Checks small setup widgets: badge::initialOf over ordinary, accented, beyond-16-bit and empty
 * names; arrow-key movement in a ColorSwatches palette, including an out-of-range stored index;
 * and the FormDialog save flow. The dialog test types into the name field, watches saveRequested
 * with a signal spy, then hands FormDialog::closeAfter a short sleep standing in for the owner's
 * save and waits on it with awaitTask. That order lets it check that Return is ignored while the
 * save runs and that the dialog closes as accepted once the save ends.
 */
#include "badge.h"
#include "color_swatches.h"
#include "form_dialog.h"
#include "text_field.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QPointer>
#include <QTest>

#include <QCoroTimer>

#include <chrono>

#include <gtest/gtest.h>
#include "await_task.h"

namespace {

// The name field names the test case and is what PrintTo prints.
struct InitialCase
{
    const char *name;
    QString text;
    QString initial;
};

void PrintTo(const InitialCase &c, std::ostream *os)
{
    *os << c.name;
}

class BadgeInitialTest : public ::testing::TestWithParam<InitialCase>
{
};

TEST_P(BadgeInitialTest, TakesTheFirstCharacterInUpperCase)
{
    EXPECT_EQ(badge::initialOf(GetParam().text), GetParam().initial);
}

// The case outside the basic plane is a character stored as a surrogate pair in the 16-bit
// QString, so its initial must keep both code units; the empty case expects a question mark.
INSTANTIATE_TEST_SUITE_P(
    Names, BadgeInitialTest,
    ::testing::Values(InitialCase{"LowerCase", QStringLiteral("physics"), QStringLiteral("P")},
                      InitialCase{"Accented", QStringLiteral("\u00e9mile"), QStringLiteral("\u00c9")},
                      InitialCase{"OutsideTheBasicPlane", QStringLiteral("\U0001D49C lgebra"),
                                  QStringLiteral("\U0001D49C")},
                      InitialCase{"Empty", QString(), QStringLiteral("?")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ColorSwatchesTest, ArrowKeysChooseTheNeighbourAndStopAtTheEnds)
{
    // Twelve swatches, so the valid indices are 0 to 11.
    ColorSwatches swatches(QList<QColor>(12, Qt::red));
    swatches.resize(swatches.sizeHint());
    QSignalSpy chosen(&swatches, &ColorSwatches::indexChosen);
    // Starts on the last swatch, where Right has nowhere to go and the index stays at 11.
    swatches.setSelectedIndex(11);
    QTest::keyClick(&swatches, Qt::Key_Right);
    EXPECT_EQ(swatches.selectedIndex(), 11);
    QTest::keyClick(&swatches, Qt::Key_Left);
    EXPECT_EQ(swatches.selectedIndex(), 10);
    // A stored index beyond the palette marks nothing; the keys start from the first swatch.
    swatches.setSelectedIndex(14);
    EXPECT_EQ(swatches.markedSwatch(), -1);
    QTest::keyClick(&swatches, Qt::Key_Right);
    EXPECT_EQ(swatches.selectedIndex(), 1);
    // Two indexChosen signals are expected in total over these calls and key presses.
    EXPECT_EQ(chosen.count(), 2);
}

TEST(FormDialogTest, AsksToSaveOnlyWithANameAndOnceWhileSaving)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    // The window must be active before the dialog opens, or the name field could not take the
    // focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *dialog = new FormDialog(&window, theme::Accent::Subjects,
                                  {QStringLiteral("Add Subject"), QStringLiteral("Subject Name"),
                                   0, QStringLiteral("Add")});
    QSignalSpy asked(dialog, &FormDialog::saveRequested);
    dialog->open();
    EXPECT_TRUE(dialog->nameField()->lineEdit()->hasFocus());

    // A name of spaces only: Return asks for no save and the dialog stays open.
    QTest::keyClicks(dialog->nameField()->lineEdit(), QStringLiteral("   "));
    QTest::keyClick(dialog->nameField()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(asked.count(), 0);
    EXPECT_TRUE(dialog->isOpen());

    // The typed text is appended to the three spaces already in the field, giving "   Art ", which
    // saveRequested carries trimmed to "Art".
    QTest::keyClicks(dialog->nameField()->lineEdit(), QStringLiteral("Art "));
    QTest::keyClick(dialog->nameField()->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).toString(), QStringLiteral("Art"));

    // While the owner's save runs, Return asks nothing more; the save's end closes the dialog.
    QPointer<FormDialog> open(dialog);
    // The 50 ms sleep stands in for the owner's save; while it is pending another Return must not
    // emit saveRequested again.
    auto saving = FormDialog::closeAfter(open, QCoro::sleepFor(std::chrono::milliseconds(50)));
    QTest::keyClick(dialog->nameField()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_TRUE(dialog->isOpen());
    // Runs the task until the save and the close it triggers have finished.
    awaitTask(saving);
    ASSERT_FALSE(open.isNull());
    EXPECT_FALSE(open->isOpen());
    EXPECT_EQ(open->result(), ModalDialog::Accepted);
}

} // namespace
