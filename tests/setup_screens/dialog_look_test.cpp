/*
 * Checks how the class dialog and the subject dialog look while in use. The class dialog must keep
 * its top edge fixed as rows come and go, and its teacher drop-down must show several whole
 * entries and keep a red figure red when highlighted. The periods chip must meet a contrast ratio
 * of 4.5 in each of twelve subject colours, and the subject dialog's slider must show its value in
 * a bubble inside its own row. Each test builds a school with describeSchool and opens a screen,
 * then calls settle after each click so that layouts and pending events have run before geometry
 * or pixels are read.
 */
#include "setup_screen_fixture.h"

#include "chip.h"
#include "class_dialog.h"
#include "class_dialog_parts.h"
#include "classes_screen.h"
#include "floating_action_button.h"
#include "slider_row.h"
#include "stepper.h"
#include "subjects_screen.h"

#include <colour_contrast.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

// Three rounds, so that events posted while handling earlier ones are also delivered before
// anything is measured.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The class dialog's and the subject dialog's controls as they look while being used.
class DialogLookTest : public SetupScreenFixture
{
public:
    QString maths;

    // A week of 40; maths is taught by Ann, with a capacity of 2 that 7A already uses up, and
    // by six more teachers without one.
    void describeSchool(std::int64_t colourIndex = 0)
    {
        awaitTask(provider->updateSchool(School{.name = QStringLiteral("Hill School")}));
        maths = addSubject(QStringLiteral("Maths"), 3, colourIndex);
        const QString ann = addTeacher(QStringLiteral("Ann"), {maths}, {{maths, 2}});
        for (const char *name : {"Bo", "Cy", "Di", "Ed", "Flo", "Gus"})
            addTeacher(QString::fromLatin1(name), {maths});
        // 7A already has 4 of Ann's 2 periods, so a new slot of 1 gives 2 − 4 − 1 = −3.
        addClass(QStringLiteral("7A"), {{maths, {{ann, 4}}}});
    }
    _ClassDialog *openNewClass()
    {
        auto *page = open(new ClassesScreen(provider));
        click(page->findChild<FloatingActionButton *>());
        settle();
        // Null if the open form dialog is not a class dialog.
        return qobject_cast<_ClassDialog *>(formDialog());
    }
    _SubjectBlock *block(_ClassDialog *dialog) const
    {
        // The same lookup as in the classes test, but fixed to the maths block.
        for (_SubjectBlock *block : dialog->findChildren<_SubjectBlock *>())
            if (block->subjectId() == maths && block->parentWidget())
                return block;
        return nullptr;
    }
};

TEST_F(DialogLookTest, TheDialogKeepsItsTopEdgeAsRowsComeAndGo)
{
    describeSchool();
    _ClassDialog *dialog = openNewClass();
    ASSERT_NE(dialog, nullptr);
    // Top and height are recorded before a row is added; the dialog must grow only downwards.
    const int top = dialog->surfaceGeometry().top();
    const int height = dialog->surfaceGeometry().height();

    click(block(dialog)->addButton());
    settle();
    EXPECT_GT(dialog->surfaceGeometry().height(), height);
    EXPECT_EQ(dialog->surfaceGeometry().top(), top);
    click(block(dialog)->rows().value(0)->removeButton());
    settle();
    EXPECT_EQ(dialog->surfaceGeometry().top(), top);
}

TEST_F(DialogLookTest, TheTeacherListShowsMoreThanTwoEntriesAndKeepsARedFigureRed)
{
    describeSchool();
    _ClassDialog *dialog = openNewClass();
    ASSERT_NE(dialog, nullptr);
    click(block(dialog)->addButton());
    settle();
    QComboBox *box = block(dialog)->rows().value(0)->teacherBox();
    // Ann plus the six other maths teachers gives 7 entries.
    ASSERT_EQ(box->count(), 7);
    ASSERT_EQ(box->itemText(0), QStringLiteral("Ann  (-3 left)"));

    click(box);
    QAbstractItemView *list = box->view();
    // waitLimitMs bounds the wait for the popup to show.
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, waitLimitMs));
    settle();
    // Whole entries in view: all seven fit in a window of 800.
    int whole = 0;
    for (int i = 0; i < box->count(); ++i) {
        const QRect item = list->visualRect(box->model()->index(i, 0));
        // An entry counts only when its whole rectangle lies inside the viewport.
        whole += list->viewport()->rect().contains(item) ? 1 : 0;
    }
    EXPECT_GE(whole, 5);

    // Under the pointer, Ann's entry keeps its red figure readable.
    const QRect ann = list->visualRect(box->model()->index(0, 0));
    // Hovering and making the entry current both apply, so the row is drawn in its highlighted
    // state.
    QTest::mouseMove(list->viewport(), ann.center());
    list->setCurrentIndex(box->model()->index(0, 0));
    settle();
    ASSERT_TRUE(list->selectionModel()->isSelected(box->model()->index(0, 0)));
    // Only Ann's row is grabbed, so only her figure's pixels are counted.
    const QImage shot = list->viewport()->grab(ann).toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // A pixel counts as red when red > 180 while green and blue are < 110; more than 20
            // such pixels means red text survives the highlight.
            red += pixel.red() > 180 && pixel.green() < 110 && pixel.blue() < 110 ? 1 : 0;
        }
    EXPECT_GT(red, 20) << "the highlighted entry shows no red text";
    // Closes the popup so that it does not stay open after the test.
    QTest::keyClick(list, Qt::Key_Escape);
}

class ChipContrastTest : public DialogLookTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(ChipContrastTest, ThePeriodsChipIsReadableInEverySubjectColour)
{
    describeSchool(GetParam());
    _ClassDialog *dialog = openNewClass();
    ASSERT_NE(dialog, nullptr);
    click(block(dialog)->addButton());
    settle();
    Chip *chip = block(dialog)->periodsChip();
    ASSERT_TRUE(chip->isVisible());
    // One slot of 1 period.
    EXPECT_EQ(chip->text(), QStringLiteral("1 periods"));
    // The chip's fill as it shows over the dialog, just under its top edge in the middle.
    const QPoint inside = chip->mapTo(dialog, QPoint(chip->width() / 2, 3));
    // Grabs a single pixel of the dialog, so the fill is read as actually drawn, over whatever
    // lies behind the chip.
    const QColor fill = dialog->grab(QRect(inside, QSize(1, 1))).toImage().pixelColor(0, 0);
    // 4.5:1 is the usual minimum contrast for normal-size text.
    EXPECT_GE(colourContrast::ratio(chip->textColor(), fill), 4.5)
        << qPrintable(chip->textColor().name()) << " on " << qPrintable(fill.name());
}

// Subject colour indexes 0 to 11; the end of the range is excluded.
INSTANTIATE_TEST_SUITE_P(Palette, ChipContrastTest, ::testing::Range(0, 12));

// Dragging the periods slider of the subject dialog shows the value over the handle, inside
// the dialog: no window of its own and nothing over the row below.
TEST_F(DialogLookTest, TheSlidersValueShowsOverItsHandleInsideTheDialog)
{
    describeSchool();
    auto *page = open(new SubjectsScreen(provider));
    click(cards(page).value(0));
    settle();
    FormDialog *dialog = formDialog();
    ASSERT_NE(dialog, nullptr);
    auto *row = dialog->findChild<SliderRow *>();
    ASSERT_NE(row, nullptr);
    QSlider *slider = row->slider();

    // Builds the style option by hand to ask the style where the handle sits at the current value,
    // so that the press lands on the handle and not the groove.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    option.sliderValue = slider->value();
    const QPoint from = slider->style()
                            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                             slider)
                            .center();
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    // Twenty moves, each a fiftieth of the width further on, so the last one is 40% of the width
    // to the right of the start.
    for (int step = 1; step <= 20; ++step)
        QTest::mouseMove(slider, QPoint(from.x() + step * slider->width() / 50, from.y()));
    settle();
    ASSERT_TRUE(slider->isSliderDown());
    const std::int64_t value = row->value();
    ASSERT_GT(value, 3);

    // No other window shows, such as a tooltip of its own.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // The fixture's stack is the only top-level window allowed to show; any other visible one
        // would be a separate popup.
        if (top != stack.get()) {
            EXPECT_FALSE(top->isVisible()) << top->metaObject()->className();
        }
    }
    auto *bubble = row->findChild<QLabel *>(QStringLiteral("sliderValueBubble"));
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->text(), QString::number(value));
    // The bubble's rectangle in the dialog's coordinates, comparable with surfaceGeometry.
    const QRect shown(bubble->mapTo(dialog, QPoint(0, 0)), bubble->size());
    EXPECT_TRUE(dialog->surfaceGeometry().contains(shown));
    const QRect ownRow(row->mapTo(dialog, QPoint(0, 0)), row->size());
    // Staying within its own row keeps the bubble off the row below.
    EXPECT_TRUE(ownRow.contains(shown));

    // Releases at the pointer's current position, mapped into the slider's coordinates.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->mapFromGlobal(QCursor::pos()));
    EXPECT_FALSE(bubble->isVisible());
}

} // namespace
