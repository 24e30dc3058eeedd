/*
 * Tests keyboard, mouse wheel and window-close behaviour on the set-up pages and their form
 * dialogs, in a window the fixture activates before each test. SetupInputTest adds three helpers:
 * describeSchool stores a small school with Maths taught by Ann and Bo, openFirstClass opens a
 * class dialog, and key() sends a key to whichever widget has the focus. Parameterised suites pair
 * what to open with how to act on it. They cover wheel turns over controls with and without focus,
 * ways of leaving the School Setup page, ways of dismissing forms, ways of closing the window over
 * unsaved work, and keys on focused buttons. The leaving, dismissing and closing suites check that
 * unsaved work is dropped only after the discard question is confirmed.
 */
#include "setup_screen_fixture.h"

#include "class_dialog.h"
#include "class_dialog_parts.h"
#include "classes_screen.h"
#include "floating_action_button.h"
#include "school_setup_screen.h"
#include "slider_row.h"
#include "stepper.h"
#include "subjects_screen.h"
#include "teacher_dialog.h"
#include "teachers_screen.h"
#include "app_bar.h"
#include "widget_checks.h"
#include "wheel_turn.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWindow>

namespace {

// The keyboard and the wheel on the set-up pages and their dialogs, driven as a user drives
// them, in an active window.
class SetupInputTest : public SetupScreenFixture
{
public:
    // Ids filled in by describeSchool. They stay empty until it runs.
    QString maths, ann, bo;

    void SetUp() override
    {
        // The window is activated and awaited because key clicks sent to the focus widget need an
        // active window holding the focus.
        SetupScreenFixture::SetUp();
        stack->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(stack.get()));
    }

    // Stores a school, one subject and two teachers who can both teach it, with no classes. Tests
    // add classes on top.
    void describeSchool()
    {
        awaitTask(provider->updateSchool(School{.name = QStringLiteral("Hill School")}));
        maths = addSubject(QStringLiteral("Maths"));
        ann = addTeacher(QStringLiteral("Ann"), {maths});
        bo = addTeacher(QStringLiteral("Bo"), {maths});
    }

    // Opens the Classes page and, with a click on its first card, that class's dialog.
    _ClassDialog *openFirstClass()
    {
        auto *screen = open(new ClassesScreen(provider));
        click(cards(screen).value(0));
        // Null when the click opened no form dialog or a form dialog of another type, since
        // qobject_cast fails then.
        return qobject_cast<_ClassDialog *>(formDialog());
    }

    static void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sends the key to the widget with the keyboard focus, where a user's key press would go.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
};

// Each Escape closes one layer. First it closes the teacher list, leaving the dialog open and the
// stored assignment untouched. Next it closes the dialog. Last it closes the page, which makes
// root current.
TEST_F(SetupInputTest, EscapeClosesTheOpenDropDownThenTheDialogThenThePage)
{
    describeSchool();
    SubjectAssignments assignments;
    assignments.insert(maths, {SubjectTeacherSlot{ann, 2}});
    addClass(QStringLiteral("1A"), assignments);
    auto *dialog = openFirstClass();
    ASSERT_NE(dialog, nullptr);
    QWidget *screen = stack->currentPage();
    QComboBox *teacher = dialog->findChild<_SlotRow *>()->teacherBox();
    // Clicking the combo box opens its list view, and the test waits until that view is visible.
    click(teacher);
    ASSERT_TRUE(waitUntil([&] { return teacher->view()->isVisible(); }));

    key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !teacher->view()->isVisible(); }));
    EXPECT_EQ(formDialog(), dialog);
    EXPECT_EQ(stack->currentPage(), screen);
    EXPECT_EQ(provider->classes().first().subjectAssignments, assignments);

    key(Qt::Key_Escape);
    EXPECT_TRUE(waitForDialogsToClose());
    EXPECT_EQ(stack->currentPage(), screen);

    key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return stack->currentPage() == root; }));
}

// One control to turn the wheel over, and how to open the page or dialog that holds it.
struct WheelCase
{
    const char *name;
    // Opens what holds the control and returns the control, which does not have the focus.
    std::function<QWidget *(SetupInputTest &)> open;
};

// Prints the case by its name in failing test output.
void PrintTo(const WheelCase &c, std::ostream *os)
{
    *os << c.name;
}

// What the control shows, whatever kind it is.
QString valueOf(QWidget *control)
{
    // Compares controls by their shown text so combo boxes and sliders fit the same checks. Any
    // other kind of widget gives an empty string.
    if (auto *box = qobject_cast<QComboBox *>(control))
        return box->currentText();
    if (auto *slider = qobject_cast<QSlider *>(control))
        return QString::number(slider->value());
    return {};
}

// Walks up the parents to the nearest scroll area, whose bar is the one that should move when the
// wheel turns over the control. Returns null if there is none.
QAbstractScrollArea *scrollAround(QWidget *control)
{
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            return area;
    return nullptr;
}

// The middle of a slider's handle, where a click takes the focus without moving it.
QPoint handleCentre(QSlider *slider)
{
    // Fills the style option the slider itself paints with, so subControlRect places the handle
    // where it is drawn for the current value, range and orientation.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.upsideDown = slider->invertedAppearance();
    option.subControls = QStyle::SC_SliderHandle;
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}

// How the control came to be under the pointer: left alone, or given the keyboard focus as a
// user gives it.
struct FocusWay
{
    // Used as half of each generated test name.
    const char *name;
    std::function<void(SetupInputTest &, QWidget *)> focus;
};

void PrintTo(const FocusWay &c, std::ostream *os)
{
    *os << c.name;
}

// A slider is clicked on its handle so the click focuses it without moving it, since a click
// elsewhere on the groove could move it.
void clickToFocus(SetupInputTest &t, QWidget *control)
{
    if (auto *slider = qobject_cast<QSlider *>(control)) {
        QTest::mouseClick(slider, Qt::LeftButton, {}, handleCentre(slider));
        return;
    }
    // A drop-down opens at the click; Escape closes its list and leaves it focused.
    auto *box = qobject_cast<QComboBox *>(control);
    ASSERT_NE(box, nullptr);
    SetupScreenFixture::click(box);
    ASSERT_TRUE(t.waitUntil([&] { return box->view()->isVisible(); }));
    // Escape closes the list without changing the selection, so the box keeps its value and stays
    // focused.
    SetupInputTest::key(Qt::Key_Escape);
    ASSERT_TRUE(t.waitUntil([&] { return !box->view()->isVisible(); }));
}

class WheelTest : public SetupInputTest,
                  public ::testing::WithParamInterface<std::tuple<WheelCase, FocusWay>>
{
};

TEST_P(WheelTest, OverAControlScrollsThePageAndChangesNothing)
{
    // Each test pairs a control with a way of focusing it.
    const auto &[holder, way] = GetParam();
    // Short, so that the page and the dialogs scroll.
    stack->resize(800, 420);
    QWidget *control = holder.open(*this);
    ASSERT_NE(control, nullptr);
    // The focus ways start from an unfocused control, so a case's open must not leave the focus on
    // it.
    ASSERT_FALSE(control->hasFocus());
    QAbstractScrollArea *area = scrollAround(control);
    ASSERT_NE(area, nullptr);
    QScrollBar *bar = area->verticalScrollBar();
    // Waits until the layout gives the bar room to move. With a maximum of 0, the scroll check
    // below could not pass.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    const QString before = valueOf(control);
    way.focus(*this, control);
    // Recorded so the test can check the wheel leaves the focus as it found it, whichever way the
    // focus was given.
    const bool focused = control->hasFocus();
    EXPECT_EQ(valueOf(control), before) << "focusing the control changed it";
    const int scrolled = bar->value();

    // By default turnWheel turns downward, and passing false turns upward. A downward turn must
    // scroll the page further while the value and the focus stay the same.
    turnWheel(control);
    EXPECT_EQ(valueOf(control), before);
    EXPECT_EQ(control->hasFocus(), focused);
    EXPECT_GT(bar->value(), scrolled);

    // Turned back up over it, the page scrolls back and the value still stands.
    turnWheel(control, false);
    EXPECT_EQ(valueOf(control), before);
    EXPECT_EQ(bar->value(), scrolled);

    // Keys still change the value of a focused control.
    if (focused) {
        key(Qt::Key_Down);
        EXPECT_NE(valueOf(control), before);
    }
}

// A class of eight subjects, each taught by Ann, which Bo could teach too: its dialog is
// taller than the window.
QComboBox *classDialogTeacher(SetupInputTest &t)
{
    // Both teachers get Maths plus the eight new subjects, so each slot's teacher box lists both
    // Ann and Bo. Empty capacities are passed for both.
    t.describeSchool();
    SubjectAssignments assignments;
    QStringList ids = t.provider->teachers().first().subjectIds;
    for (int i = 0; i < 8; ++i) {
        const QString id = t.addSubject(QStringLiteral("Subject %1").arg(i));
        ids << id;
        assignments.insert(id, {SubjectTeacherSlot{t.ann, 1}});
    }
    awaitTask(t.provider->updateTeacher(t.ann, QStringLiteral("Ann"), ids, {}));
    awaitTask(t.provider->updateTeacher(t.bo, QStringLiteral("Bo"), ids, {}));
    t.addClass(QStringLiteral("1A"), assignments);
    FormDialog *dialog = t.openFirstClass();
    // Waits for all eight slot rows, one per assigned subject, and returns null if the dialog did
    // not open or the rows never appeared. The row at index 1 gives the control.
    if (!dialog || !t.waitUntil([&] { return dialog->findChildren<_SlotRow *>().size() >= 8; }))
        return nullptr;
    return dialog->findChildren<_SlotRow *>().value(1)->teacherBox();
}

// Every control is tried with each focus way: 3 times 3 gives 9 tests, named by joining the two
// names, such as SchoolSetupDaysFocusedByTab.
INSTANTIATE_TEST_SUITE_P(
    Controls, WheelTest,
    ::testing::Combine(
        ::testing::Values(
            WheelCase{"ClassDialogTeacher",
                      [](SetupInputTest &t) -> QWidget * { return classDialogTeacher(t); }},
            WheelCase{"SchoolSetupDays",
                      [](SetupInputTest &t) -> QWidget * {
                          auto *screen = t.open(new SchoolSetupScreen(t.provider));
                          return screen->findChild<SliderRow *>(QStringLiteral("daysSlider"))
                              ->slider();
                      }},
            WheelCase{"SubjectDialogPeriods",
                      [](SetupInputTest &t) -> QWidget * {
                          auto *screen = t.open(new SubjectsScreen(t.provider));
                          SetupScreenFixture::click(screen->findChild<FloatingActionButton *>());
                          FormDialog *dialog = t.formDialog();
                          return dialog ? dialog->findChild<SliderRow *>()->slider() : nullptr;
                      }}),
        ::testing::Values(FocusWay{"WithoutFocus", [](SetupInputTest &, QWidget *) {}},
                          FocusWay{"FocusedByClick", clickToFocus},
                          FocusWay{"FocusedByTab",
                                   [](SetupInputTest &, QWidget *control) {
                                       // TabFocusReason gives the focus as a Tab key press would,
                                       // with no click involved.
                                       control->setFocus(Qt::TabFocusReason);
                                   }})),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

struct LeaveCase
{
    const char *name;
    // Leaves the page the way a user would, given that page.
    std::function<void(QWidget *page)> leave;
};

class LeaveSchoolSetupTest : public SetupInputTest, public ::testing::WithParamInterface<LeaveCase>
{
};

TEST_P(LeaveSchoolSetupTest, AsksBeforeThrowingEditsAwayAndLeavesAtOnceWithout)
{
    // In three phases: leaving an unedited page asks nothing; after an edit the question offers
    // Keep editing and Discard; Keep editing keeps the page and the typed name, and Discard leaves
    // with the stored name still Hill School.
    awaitTask(provider->updateSchool(School{.name = QStringLiteral("Hill School")}));
    auto *screen = open(new SchoolSetupScreen(provider));
    GetParam().leave(screen);
    EXPECT_EQ(discardQuestion(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return stack->currentPage() == root; }));

    screen = open(new SchoolSetupScreen(provider));
    QLineEdit *name = screen->findChild<QLineEdit *>(QStringLiteral("schoolNameField"));
    retype(name, QStringLiteral("Dale School"));
    GetParam().leave(screen);
    ConfirmationDialog *question = discardQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->cancelButton()->text(), QStringLiteral("Keep editing"));
    EXPECT_EQ(question->confirmButton()->text(), QStringLiteral("Discard"));
    EXPECT_EQ(stack->currentPage(), screen);

    click(question->cancelButton());
    ASSERT_TRUE(waitForDialogsToClose());
    EXPECT_EQ(stack->currentPage(), screen);
    EXPECT_EQ(name->text(), QStringLiteral("Dale School"));

    GetParam().leave(screen);
    question = discardQuestion();
    ASSERT_NE(question, nullptr);
    click(question->confirmButton());
    EXPECT_TRUE(waitUntil([&] { return stack->currentPage() == root; }));
    EXPECT_EQ(provider->school().name, QStringLiteral("Hill School"));
}

// Escape and Alt+Left go to the focused widget, while the back arrow is clicked on the page's app
// bar. All three must behave alike.
INSTANTIATE_TEST_SUITE_P(
    Ways, LeaveSchoolSetupTest,
    ::testing::Values(LeaveCase{"Escape", [](QWidget *) { SetupInputTest::key(Qt::Key_Escape); }},
                      LeaveCase{"AltLeft",
                                [](QWidget *) {
                                    SetupInputTest::key(Qt::Key_Left, Qt::AltModifier);
                                }},
                      LeaveCase{"BackArrow",
                                [](QWidget *page) {
                                    SetupScreenFixture::click(
                                        page->findChild<AppBar *>()->backButton());
                                }}),
    [](const ::testing::TestParamInfo<LeaveCase> &info) { return info.param.name; });

struct DialogCase
{
    // Used as half of each generated test name.
    const char *name;
    // Opens the dialog on a described school and returns it.
    std::function<FormDialog *(SetupInputTest &)> open;
    // Edits the form without saving.
    std::function<void(SetupInputTest &, FormDialog *)> edit;
    // How many records of the dialog's kind the school holds.
    std::function<QString(SetupInputTest &)> stored;
};

struct DismissCase
{
    const char *name;
    // Acts on the open dialog the way a user would to dismiss it.
    std::function<void(FormDialog *)> dismiss;
};

class DismissFormTest : public SetupInputTest,
                        public ::testing::WithParamInterface<std::tuple<DialogCase, DismissCase>>
{
};

TEST_P(DismissFormTest, AsksBeforeThrowingEditsAwayAndClosesAtOnceWithout)
{
    const auto &[form, way] = GetParam();
    describeSchool();
    // Snapshot of the stored records before any dialog opens. The discarded edit must leave it
    // equal.
    const QString before = form.stored(*this);

    FormDialog *dialog = form.open(*this);
    ASSERT_NE(dialog, nullptr);
    // A dialog with no edit closes at once, without asking.
    way.dismiss(dialog);
    EXPECT_EQ(discardQuestion(), nullptr);
    ASSERT_TRUE(waitForDialogsToClose());

    dialog = form.open(*this);
    ASSERT_NE(dialog, nullptr);
    form.edit(*this, dialog);
    way.dismiss(dialog);
    ConfirmationDialog *question = discardQuestion();
    ASSERT_NE(question, nullptr);
    // Escape on the question closes only the question.
    key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !discardQuestion(); }));
    // The form stays open under the question, unchanged.
    EXPECT_EQ(formDialog(), dialog);

    way.dismiss(dialog);
    question = discardQuestion();
    ASSERT_NE(question, nullptr);
    // Confirming the discard closes the form and stores nothing from the edit.
    click(question->confirmButton());
    EXPECT_TRUE(waitForDialogsToClose());
    EXPECT_EQ(form.stored(*this), before);
}

QString names(const QStringList &list)
{
    // Joins with commas so a whole list compares as one string. An empty list gives an empty
    // string.
    return list.join(QLatin1Char(','));
}

// The add and edit forms, each with an edit that makes it hold unsaved work.
std::vector<DialogCase> forms()
{
    // Subject and class forms are add forms opened with the floating button, and the teacher form
    // is the edit form of the first card. Their edits are typing a subject name, ticking the
    // teacher's first subject check box, and pressing assign.
    return {
        DialogCase{"SubjectName",
                   [](SetupInputTest &t) -> FormDialog * {
                       auto *screen = t.open(new SubjectsScreen(t.provider));
                       SetupScreenFixture::click(screen->findChild<FloatingActionButton *>());
                       return t.formDialog();
                   },
                   [](SetupInputTest &t, FormDialog *d) { t.typeName(d, QStringLiteral("Art")); },
                   [](SetupInputTest &t) {
                       QStringList list;
                       for (const Subject &s : t.provider->subjects())
                           list << s.name;
                       return names(list);
                   }},
        DialogCase{"TeacherSubject",
                   [](SetupInputTest &t) -> FormDialog * {
                       auto *screen = t.open(new TeachersScreen(t.provider));
                       // describeSchool adds two teachers, so a first card exists to click.
                       SetupScreenFixture::click(t.cards(screen).value(0));
                       return t.formDialog();
                   },
                   [](SetupInputTest &, FormDialog *d) {
                       SetupScreenFixture::click(d->findChild<QCheckBox *>());
                   },
                   [](SetupInputTest &t) {
                       QStringList list;
                       for (const Teacher &teacher : t.provider->teachers())
                           list << teacher.name + QLatin1Char(':') + names(teacher.subjectIds);
                       return names(list);
                   }},
        DialogCase{"ClassAssignment",
                   [](SetupInputTest &t) -> FormDialog * {
                       auto *screen = t.open(new ClassesScreen(t.provider));
                       SetupScreenFixture::click(screen->findChild<FloatingActionButton *>());
                       return t.formDialog();
                   },
                   [](SetupInputTest &, FormDialog *d) {
                       SetupScreenFixture::click(
                           d->findChild<QPushButton *>(QStringLiteral("assignButton")));
                   },
                   [](SetupInputTest &t) {
                       // Counting classes is enough, because dismissing an add form must not add a
                       // class.
                       return QString::number(t.provider->classes().size());
                   }}};
}

// 3 forms times 2 dismiss ways. ClickBeside clicks at (4, 4) in the dialog widget's own
// coordinates, the spot this case takes as beside the form.
INSTANTIATE_TEST_SUITE_P(
    Forms, DismissFormTest,
    ::testing::Combine(
        ::testing::ValuesIn(forms()),
        ::testing::Values(DismissCase{"Escape",
                                      [](FormDialog *) { SetupInputTest::key(Qt::Key_Escape); }},
                          DismissCase{"ClickBeside",
                                      [](FormDialog *d) {
                                          QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(4, 4));
                                      }})),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// Work the user has not saved when the window is asked to close: a form over its page, or
// the School Setup page itself.
struct HeldWorkCase
{
    // Used as the case name and its printout.
    const char *name;
    // Opens it on a described school and returns the dialog or the page that holds the work.
    std::function<QWidget *(SetupInputTest &)> open;
    // Makes unsaved changes in the holder; stored snapshots the records it would touch.
    std::function<void(SetupInputTest &, QWidget *)> edit;
    std::function<QString(SetupInputTest &)> stored;
};

void PrintTo(const HeldWorkCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<HeldWorkCase> heldWork()
{
    // Reuses every form case, adapting its FormDialog callbacks to take a QWidget holder. It then
    // adds the School Setup page, whose held work is a typed school name.
    std::vector<HeldWorkCase> cases;
    for (const DialogCase &form : forms())
        cases.push_back({form.name,
                         [open = form.open](SetupInputTest &t) -> QWidget * { return open(t); },
                         [edit = form.edit](SetupInputTest &t, QWidget *holder) {
                             // The holder here is only ever the dialog that the same case's open
                             // returned, so the cast finds a FormDialog.
                             edit(t, qobject_cast<FormDialog *>(holder));
                         },
                         form.stored});
    cases.push_back({"SchoolSetupName",
                     [](SetupInputTest &t) -> QWidget * {
                         return t.open(new SchoolSetupScreen(t.provider));
                     },
                     [](SetupInputTest &, QWidget *page) {
                         SetupScreenFixture::retype(
                             page->findChild<QLineEdit *>(QStringLiteral("schoolNameField")),
                             QStringLiteral("Dale School"));
                     },
                     [](SetupInputTest &t) { return t.provider->school().name; }});
    return cases;
}

// How the window is asked to close.
struct CloseWay
{
    const char *name;
    // Asks the given top-level window to close.
    std::function<void(QWidget *window)> close;
};

void PrintTo(const CloseWay &c, std::ostream *os)
{
    *os << c.name;
}

class CloseWindowTest : public SetupInputTest,
                        public ::testing::WithParamInterface<std::tuple<HeldWorkCase, CloseWay>>
{
public:
    // A dialog reports its own open state. A page counts as open while it is the stack's current
    // page.
    bool isOpen(QWidget *holder) const
    {
        if (auto *dialog = qobject_cast<ModalDialog *>(holder))
            return dialog->isOpen();
        return stack->currentPage() == holder;
    }
};

TEST_P(CloseWindowTest, AsksBeforeThrowingWorkAwayAndClosesAtOnceWithout)
{
    const auto &[work, way] = GetParam();
    describeSchool();
    // Snapshot before the holder opens, compared with the store after the confirmed close.
    const QString before = work.stored(*this);

    QWidget *holder = work.open(*this);
    ASSERT_NE(holder, nullptr);
    way.close(stack.get());
    EXPECT_EQ(discardQuestion(), nullptr);
    // With no unsaved work the close goes through and hides the window.
    EXPECT_FALSE(stack->isVisible()) << "nothing was changed, so nothing is asked";

    // The window is shown and activated again so that the same holder can take the edit. isOpen
    // checks that closing the window did not also close the holder.
    stack->show();
    stack->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(stack.get()));
    ASSERT_TRUE(isOpen(holder));
    work.edit(*this, holder);
    way.close(stack.get());
    ConfirmationDialog *question = discardQuestion();
    ASSERT_NE(question, nullptr);
    // The question keeps the window up until it is answered.
    EXPECT_TRUE(stack->isVisible());

    // "Keep editing", or Escape on the question, keeps the window and the work.
    click(question->cancelButton());
    EXPECT_TRUE(waitUntil([&] { return !discardQuestion(); }));
    EXPECT_TRUE(stack->isVisible());
    EXPECT_TRUE(isOpen(holder));
    way.close(stack.get());
    ASSERT_NE(discardQuestion(), nullptr);
    key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !discardQuestion(); }));
    EXPECT_TRUE(stack->isVisible());
    EXPECT_TRUE(isOpen(holder));

    way.close(stack.get());
    question = discardQuestion();
    ASSERT_NE(question, nullptr);
    click(question->confirmButton());
    // Only the confirmed close hides the window, and the edit never reaches the store.
    EXPECT_TRUE(waitUntil([&] { return !stack->isVisible(); }));
    EXPECT_EQ(work.stored(*this), before);
}

// 4 holders (3 forms and the setup page) times 2 close ways. windowHandle()->close() goes through
// the QWindow, while close() is the widget call, and both must raise the question.
INSTANTIATE_TEST_SUITE_P(
    Work, CloseWindowTest,
    ::testing::Combine(
        ::testing::ValuesIn(heldWork()),
        ::testing::Values(
            // The title bar's close button and Alt+F4 reach the window through the window system.
            CloseWay{"WindowManager", [](QWidget *window) { window->windowHandle()->close(); }},
            CloseWay{"CloseCall", [](QWidget *window) { window->close(); }})),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

struct ButtonKeyCase
{
    const char *name;
    Qt::Key key;
    // The button on the subjects page of one subject that gets the focus.
    std::function<QAbstractButton *(QWidget *page)> button;
    // The title of the dialog the key must open.
    const char *opens;
};

class ButtonKeyTest : public SetupInputTest, public ::testing::WithParamInterface<ButtonKeyCase>
{
};

TEST_P(ButtonKeyTest, ActivatesTheFocusedButtonItself)
{
    addSubject(QStringLiteral("Maths"));
    auto *screen = open(new SubjectsScreen(provider));
    // The page holds one subject, so its card buttons belong to Maths.
    QAbstractButton *button = GetParam().button(screen);
    ASSERT_NE(button, nullptr);
    // Focused with the Tab reason as a keyboard user would focus it. The dialog that appears must
    // be the one this button opens, not another action on the page.
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());

    QTest::keyClick(button, GetParam().key);
    // A delete opens a confirmation and the others open a form, so the wait accepts either. Below,
    // the confirmation is checked first.
    ASSERT_TRUE(waitUntil([&] { return formDialog() || confirmation(); }));
    ModalDialog *shown = confirmation() ? static_cast<ModalDialog *>(confirmation())
                                        : static_cast<ModalDialog *>(formDialog());
    EXPECT_EQ(shown->title(), QString::fromLatin1(GetParam().opens));
}

QAbstractButton *cardButton(QWidget *page, const char *name)
{
    // Searches only inside the page's ListPage for the named tool button, which with one subject
    // is that card's button.
    return page->findChild<ListPage *>()->findChild<QToolButton *>(QString::fromLatin1(name));
}

// Return, Enter and Space on delete, Return on edit, and Return and Space on the floating add
// button.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonKeyTest,
    ::testing::Values(
        ButtonKeyCase{"ReturnOnDelete", Qt::Key_Return,
                      [](QWidget *p) { return cardButton(p, "deleteButton"); }, "Delete Subject"},
        ButtonKeyCase{"EnterOnDelete", Qt::Key_Enter,
                      [](QWidget *p) { return cardButton(p, "deleteButton"); }, "Delete Subject"},
        ButtonKeyCase{"SpaceOnDelete", Qt::Key_Space,
                      [](QWidget *p) { return cardButton(p, "deleteButton"); }, "Delete Subject"},
        ButtonKeyCase{"ReturnOnEdit", Qt::Key_Return,
                      [](QWidget *p) { return cardButton(p, "editButton"); }, "Edit Subject"},
        ButtonKeyCase{"ReturnOnAdd", Qt::Key_Return,
                      [](QWidget *p) -> QAbstractButton * {
                          return p->findChild<FloatingActionButton *>();
                      },
                      "Add Subject"},
        ButtonKeyCase{"SpaceOnAdd", Qt::Key_Space,
                      [](QWidget *p) -> QAbstractButton * {
                          return p->findChild<FloatingActionButton *>();
                      },
                      "Add Subject"}),
    [](const ::testing::TestParamInfo<ButtonKeyCase> &info) { return info.param.name; });

// Return on a focused plus button steps the assigned 2 periods to 3, and the form stays open, so
// the key did not act as the dialog's save.
TEST_F(SetupInputTest, ReturnOnAFocusedStepperButtonStepsIt)
{
    describeSchool();
    SubjectAssignments assignments;
    assignments.insert(maths, {SubjectTeacherSlot{ann, 2}});
    addClass(QStringLiteral("1A"), assignments);
    ASSERT_NE(openFirstClass(), nullptr);
    Stepper *stepper = formDialog()->findChild<_SlotRow *>()->stepper();
    stepper->plusButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(stepper->plusButton(), Qt::Key_Return);
    EXPECT_EQ(stepper->valueText(), QStringLiteral("3"));
    EXPECT_NE(formDialog(), nullptr);
}

// An & in a button's text marks a keyboard shortcut in Qt. The names are checked through the
// accessible name, which drops such marks, and through mnemonic, which must find no shortcut.
TEST_F(SetupInputTest, AnAmpersandInANameIsShownAsTyped)
{
    addSubject(QStringLiteral("Art & Design"));
    addSubject(QStringLiteral("Music &Drama"));
    addTeacher(QStringLiteral("Ann"));
    auto *screen = open(new TeachersScreen(provider));
    click(cards(screen).value(0));
    ASSERT_NE(formDialog(), nullptr);
    QStringList shown;
    // The teacher dialog is expected to show one check box per subject, in the order the subjects
    // were added.
    for (QCheckBox *check : formDialog()->findChildren<QCheckBox *>()) {
        // What a screen reader reads, the text without its shortcut marks, is what was typed,
        // and no letter of a name became a keyboard shortcut.
        shown << QAccessible::queryAccessibleInterface(check)->text(QAccessible::Name);
        EXPECT_TRUE(QKeySequence::mnemonic(check->text()).isEmpty()) << qPrintable(check->text());
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Art & Design"), QStringLiteral("Music &Drama")}));
}

// For each set-up page, every widget that Tab stops on must not be a scroll area, and a failure
// names the page and the stop. Each page is popped before the next one opens.
TEST_F(SetupInputTest, TabPassesTheScrollAreasOfThePagesBy)
{
    describeSchool();
    const std::function<QWidget *()> pages[] = {
        [this] { return open(new SchoolSetupScreen(provider)); },
        [this] { return open(new SubjectsScreen(provider)); },
        [this] { return open(new TeachersScreen(provider)); },
        [this] { return open(new ClassesScreen(provider)); },
    };
    for (const auto &page : pages) {
        QWidget *shown = page();
        for (QWidget *stop : widgetChecks::visitedByTab(stack.get()))
            EXPECT_EQ(qobject_cast<QAbstractScrollArea *>(stop), nullptr)
                << shown->objectName().toStdString() << ": " << widgetChecks::describe(stop);
        stack->pop();
    }
}

} // namespace
