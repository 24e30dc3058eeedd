/*
 * Tests the in-window modal dialog: a child covering the whole window that dims it with a scrim,
 * centres a rounded surface and reports how it was closed. The fixture opens a navigation stack
 * two pages deep with the focus on a page button. makeForm builds a field, Cancel and Save into
 * members the tests use. key sends to whatever has the focus, and clickWindowAt clicks through the
 * window handle so Qt's own hit testing picks the widget. The cases cover answers, what reaches
 * the page, focus cycling and return, scrolling, surface placement as content or window size
 * changes, and nested dialogs.
 */
#include "modal_dialog.h"
#include "navigation_stack.h"
#include "style_sheet.h"
#include "theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include "await_task.h"
#include "posted_events.h"
#include <gtest/gtest.h>

#include <ostream>

namespace {

// A window holding a navigation stack two pages deep, so that a key which leaked through the
// dialog would pop the page it was opened on.
class ModalDialogTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        qApp->setStyleSheet(applicationStyleSheet());
        // The stack is given a fresh root widget as its first page; pushing page below makes the
        // depth 2.
        stack = std::make_unique<NavigationStack>(new QWidget);
        page = new QWidget;
        auto *column = new QVBoxLayout(page);
        pageField = new QLineEdit(page);
        pageButton = new QPushButton(QStringLiteral("On the page"), page);
        column->addWidget(pageField);
        column->addWidget(pageButton);
        column->addStretch(1);
        stack->push(page);
        stack->resize(800, 600);
        stack->show();
        stack->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(stack.get()));
        // Set after the window is active, so tests can check that the focus comes back to this
        // button when a dialog closes.
        pageButton->setFocus();
    }

    void TearDown() override { qApp->setStyleSheet(QString()); }

    // A small form: one field, "Cancel" and "Save", Save as the default button.
    ModalDialog *makeForm()
    {
        // Each call replaces field, cancel and save, so a test making two forms must keep the
        // first form's widgets before the second call.
        auto *dialog = new ModalDialog(page, QStringLiteral("Add Subject"));
        // Has no parent until the body layout adds it to the dialog.
        field = new QLineEdit;
        dialog->bodyLayout()->addWidget(field);
        cancel = dialog->addButton(QStringLiteral("Cancel"), ModalDialog::ButtonRole::Reject);
        save = dialog->addButton(QStringLiteral("Save"), ModalDialog::ButtonRole::Accept);
        dialog->setDefaultButton(save);
        return dialog;
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Goes to the current focus widget, so the key reaches whatever the dialog or page has
        // focused, as a real key press would.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }

    // A click through the window system at a point of the window, as a user's click arrives.
    void clickWindowAt(QPoint point)
    {
        // The point is in the stack's coordinates, since the stack is the top-level window.
        QTest::mouseClick(stack->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
    }

    // Owns the top-level window; the widget pointers below point into its tree and are not deleted
    // on their own.
    std::unique_ptr<NavigationStack> stack;
    QWidget *page = nullptr;
    QLineEdit *pageField = nullptr;
    QPushButton *pageButton = nullptr;
    QLineEdit *field = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *save = nullptr;
};

TEST_F(ModalDialogTest, IsAChildOfTheWindowThatDimsAllOfItAroundACentredSurface)
{
    // Sampled near the bottom-left corner of the 800×600 window before any dialog exists, at a
    // spot the centred surface does not cover.
    const QColor before = stack->grab().toImage().pixelColor(5, 590);
    ModalDialog *dialog = makeForm();
    dialog->open();

    EXPECT_FALSE(dialog->isWindow());
    // Created with the page as owner, the dialog still ends up as a child of the window itself,
    // filling its rectangle.
    EXPECT_EQ(dialog->parentWidget(), stack.get());
    EXPECT_EQ(dialog->geometry(), stack->rect());
    EXPECT_EQ(QApplication::topLevelWidgets().count(dialog), 0);

    const QImage shot = stack->grab().toImage();
    const QColor dimmed = shot.pixelColor(5, 590);
    // Dimmed means at least a fifth darker: a lightness of 200 must fall below 160.
    EXPECT_LT(dimmed.lightness(), before.lightness() * 0.8);
    const QRect surface = dialog->surfaceGeometry();
    EXPECT_LE(std::abs(surface.center().x() - 400), 1);
    EXPECT_LE(std::abs(surface.center().y() - 300), 1);
    // Sampled 4 pixels below the top edge at the horizontal middle, clear of the rounded corners.
    EXPECT_EQ(shot.pixelColor(surface.left() + surface.width() / 2, surface.top() + 4),
              theme::color(theme::dialogSurface));
    // Rounded: the very corner of the surface shows the scrim, not the surface.
    EXPECT_NE(shot.pixelColor(surface.topLeft()), theme::color(theme::dialogSurface));
}

struct AnswerCase
{
    const char *name;
    // Closes the dialog in one way; it gets the fixture, for the buttons and key helpers, and the
    // dialog itself.
    std::function<void(ModalDialogTest &, ModalDialog *)> act;
    // The answer the dialog must give, Accepted or Rejected.
    int expected;
};

void PrintTo(const AnswerCase &c, std::ostream *out)
{
    *out << c.name;
}

class ModalDialogAnswerTest : public ModalDialogTest,
                              public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(ModalDialogAnswerTest, AnswersAsTheUserClosedIt)
{
    ModalDialog *dialog = makeForm();
    QSignalSpy finished(dialog, &ModalDialog::finished);
    auto answer = dialog->exec();
    // exec returns before the user answers and leaves the dialog open; the answer is collected
    // afterwards by awaitTask.
    ASSERT_TRUE(dialog->isVisible());

    GetParam().act(*this, dialog);
    // Only the PageTakenDown case pops the page, leaving the root alone at depth 1. Its name is a
    // C string, so it is compared through std::string.
    EXPECT_EQ(awaitTask(answer), GetParam().expected);
    // The page the dialog was opened on is still there, whatever closed the dialog.
    EXPECT_EQ(stack->depth(), GetParam().name == std::string("PageTakenDown") ? 1 : 2);
}

// The scrim case clicks (10, 590), near the bottom-left corner and outside the centred surface.
// PageTakenDown pops the page the dialog was opened on and must still produce an answer.
INSTANTIATE_TEST_SUITE_P(
    Answers, ModalDialogAnswerTest,
    ::testing::Values(
        AnswerCase{
            "SaveButton",
            [](ModalDialogTest &t, ModalDialog *) { QTest::mouseClick(t.save, Qt::LeftButton); },
            ModalDialog::Accepted},
        AnswerCase{
            "CancelButton",
            [](ModalDialogTest &t, ModalDialog *) { QTest::mouseClick(t.cancel, Qt::LeftButton); },
            ModalDialog::Rejected},
        AnswerCase{"EscapeInTheField",
                   [](ModalDialogTest &t, ModalDialog *) {
                       // Also checks that opening the form put the focus into its field.
                       ASSERT_EQ(QApplication::focusWidget(), t.field);
                       t.key(Qt::Key_Escape);
                   },
                   ModalDialog::Rejected},
        AnswerCase{"ReturnInTheFieldTriggersTheDefaultButton",
                   [](ModalDialogTest &t, ModalDialog *) {
                       ASSERT_EQ(QApplication::focusWidget(), t.field);
                       t.key(Qt::Key_Return);
                   },
                   ModalDialog::Accepted},
        AnswerCase{"EnterOnTheFocusedCancelCancels",
                   [](ModalDialogTest &t, ModalDialog *) {
                       t.cancel->setFocus();
                       // Save is the default button, yet Enter on a focused Cancel must reject:
                       // the focused button wins over the default.
                       t.key(Qt::Key_Enter, Qt::KeypadModifier);
                   },
                   ModalDialog::Rejected},
        AnswerCase{"ClickOnTheScrim",
                   [](ModalDialogTest &t, ModalDialog *) { t.clickWindowAt(QPoint(10, 590)); },
                   ModalDialog::Rejected},
        AnswerCase{"ClosedByCode", [](ModalDialogTest &, ModalDialog *d) { d->close(); },
                   ModalDialog::Rejected},
        AnswerCase{"PageTakenDown", [](ModalDialogTest &t, ModalDialog *) { t.stack->pop(); },
                   ModalDialog::Rejected}),
    [](const ::testing::TestParamInfo<AnswerCase> &info) { return info.param.name; });

TEST_F(ModalDialogTest, AClickOnTheSurfaceOrAPressDraggedOffItDoesNotClose)
{
    ModalDialog *dialog = makeForm();
    dialog->open();
    const QRect surface = dialog->surfaceGeometry();
    // Clicks the middle of the surface, 8 pixels below its top edge.
    clickWindowAt(surface.topLeft() + QPoint(surface.width() / 2, 8));
    QTest::mousePress(stack->windowHandle(), Qt::LeftButton, {}, surface.center());
    // The press starts on the surface and the release lands on the scrim at (5, 5); this must not
    // count as a click on the scrim.
    QTest::mouseRelease(stack->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dialog->isOpen());
}

TEST_F(ModalDialogTest, ThePageBehindTakesNoClickAndNoShortcut)
{
    QSignalSpy pageClicks(pageButton, &QPushButton::clicked);
    ModalDialog *dialog = makeForm();
    dialog->open();

    // Alt+Left is the page's back shortcut; inside the dialog it does nothing.
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(stack->depth(), 2);
    EXPECT_TRUE(dialog->isOpen());

    // The button's centre in window coordinates; the scrim over it takes the click instead.
    clickWindowAt(pageButton->mapTo(stack.get(), pageButton->rect().center()));
    EXPECT_EQ(pageClicks.count(), 0);
    // That click landed on the scrim.
    EXPECT_FALSE(dialog->isOpen());
}

TEST_F(ModalDialogTest, TabCyclesThroughTheDialogOnlyAndTheFocusComesBackAfterwards)
{
    ModalDialog *dialog = makeForm();
    dialog->open();
    EXPECT_EQ(QApplication::focusWidget(), field);

    QList<QWidget *> forwards;
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Tab);
        forwards << QApplication::focusWidget();
    }
    // Tab goes field, Cancel, Save and wraps back to the field, never leaving the dialog.
    EXPECT_EQ(forwards, (QList<QWidget *>{cancel, save, field, cancel}));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), field);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    // Backtab wraps the other way, from the field to Save.
    EXPECT_EQ(QApplication::focusWidget(), save);

    // The page cannot take the focus while the dialog is up, not even by itself.
    pageField->setFocus();
    // The focus may come back to the dialog only after a delay, so this waits up to a second for
    // it.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return dialog->isAncestorOf(QApplication::focusWidget()); }, 1000));

    dialog->reject();
    // pageButton had the focus when the dialog opened, set in SetUp.
    EXPECT_EQ(QApplication::focusWidget(), pageButton);
}

TEST_F(ModalDialogTest, FocusesTheGivenWidgetFirstAndReturnWithoutDefaultDoesNothing)
{
    auto *dialog = new ModalDialog(page, QStringLiteral("Delete Subject"));
    auto *first = dialog->addButton(QStringLiteral("Cancel"), ModalDialog::ButtonRole::Reject);
    auto *second = dialog->addButton(QStringLiteral("Delete"), ModalDialog::ButtonRole::Accept);
    auto *note = new QLineEdit;
    dialog->bodyLayout()->addWidget(note);
    dialog->setInitialFocus(first);
    dialog->open();
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_NE(QApplication::focusWidget(), second);

    note->setFocus();
    // This dialog has no default button, so Return in the note field must leave it open.
    key(Qt::Key_Return);
    EXPECT_TRUE(dialog->isOpen());
}

TEST_F(ModalDialogTest, StaysCentredAndInsideTheWindowAndScrollsATallBody)
{
    ModalDialog *dialog = makeForm();
    // Thirty labels make the body taller than every window size below can show, so the body must
    // scroll at each one.
    for (int i = 0; i < 30; ++i)
        dialog->bodyLayout()->addWidget(new QLabel(QStringLiteral("Line %1").arg(i)));
    dialog->open();

    for (const QSize size : {QSize(320, 260), QSize(1000, 800), QSize(260, 200)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        stack->resize(size);
        // The wait's result is dropped; the EXPECTs that follow report any failure with details.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                return dialog->geometry() == stack->rect() &&
                       stack->rect().contains(dialog->surfaceGeometry());
            },
            5000));
        EXPECT_EQ(dialog->geometry(), stack->rect());
        const QRect surface = dialog->surfaceGeometry();
        EXPECT_TRUE(stack->rect().contains(surface)) << surface.x() << "," << surface.y() << " "
                                                     << surface.width() << "x" << surface.height();
        // Only the horizontal centre is checked here, within one pixel of half the width.
        EXPECT_LE(std::abs(surface.center().x() - size.width() / 2), 1);
        // The buttons stay in view; the body scrolls instead.
        const QRect buttons(save->mapTo(stack.get(), QPoint(0, 0)), save->size());
        EXPECT_TRUE(stack->rect().contains(buttons));
        auto *scroll = dialog->findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    }

    // Tab goes through the body, then the buttons, and brings a control scrolled out of view
    // into view.
    auto *last = new QLineEdit;
    dialog->bodyLayout()->addWidget(last);
    stack->resize(320, 260);
    // Lets the layout take in the new field and the resize before Tab is pressed.
    deliverPostedEvents();
    auto *scroll = dialog->findChild<QScrollArea *>();
    save->setFocus();
    // From Save, the last button, Tab wraps to the field at the top of the body, and the body
    // scrolls back to 0.
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    key(Qt::Key_Tab);
    // The labels take no focus, so the next Tab lands on the new field at the bottom, which must
    // be scrolled fully into view.
    EXPECT_EQ(QApplication::focusWidget(), last);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cancel);
}

TEST_F(ModalDialogTest, KeepsItsTopEdgeStillWhileItsContentGrowsOrShrinks)
{
    // A form that adds and removes rows of its own, as the class dialog does.
    ModalDialog *dialog = makeForm();
    auto *more = new QPushButton(QStringLiteral("More"));
    auto *less = new QPushButton(QStringLiteral("Less"));
    auto *rows = new QVBoxLayout;
    dialog->bodyLayout()->addWidget(more);
    dialog->bodyLayout()->addWidget(less);
    dialog->bodyLayout()->addLayout(rows);
    // Connected with the dialog as context, so the lambdas stop firing once the dialog is gone.
    QObject::connect(more, &QPushButton::clicked, dialog, [rows] {
        rows->addWidget(new QLineEdit);
    });
    QObject::connect(less, &QPushButton::clicked, dialog, [rows] {
        // With no rows left the index is -1 and takeAt yields no item, so a click then does
        // nothing.
        if (QLayoutItem *item = rows->takeAt(rows->count() - 1)) {
            delete item->widget();
            delete item;
        }
    });
    dialog->open();
    deliverPostedEvents();
    // The first laid-out position and size, against which every later step is measured.
    const int top = dialog->surfaceGeometry().top();
    const int height = dialog->surfaceGeometry().height();

    QTest::mouseClick(more, Qt::LeftButton);
    deliverPostedEvents();
    EXPECT_GT(dialog->surfaceGeometry().height(), height);
    EXPECT_EQ(dialog->surfaceGeometry().top(), top);
    QTest::mouseClick(less, Qt::LeftButton);
    deliverPostedEvents();
    EXPECT_EQ(dialog->surfaceGeometry().height(), height);
    EXPECT_EQ(dialog->surfaceGeometry().top(), top);

    // Grown past the window's foot, it moves up only as far as it must, and stays inside.
    for (int i = 0; i < 12; ++i) {
        // Twelve more rows make the surface taller than the window's room below its first top
        // edge.
        QTest::mouseClick(more, Qt::LeftButton);
        deliverPostedEvents();
        const QRect surface = dialog->surfaceGeometry();
        EXPECT_TRUE(stack->rect().contains(surface)) << i;
        // The top may only move up from where it started, never down.
        EXPECT_LE(surface.top(), top) << i;
    }
    const QRect tall = dialog->surfaceGeometry();
    EXPECT_LT(tall.top(), top);
    // The bottom edge keeps the window's margin, no more.
    EXPECT_GE(tall.bottom(), stack->height() - 40);

    // A new window size centres it again.
    stack->resize(900, 700);
    deliverPostedEvents();
    const QRect centred = dialog->surfaceGeometry();
    // Allows 4 pixels between the surface's vertical centre and the window's.
    EXPECT_LE(std::abs(centred.center().y() - stack->height() / 2), 4);
}

TEST_F(ModalDialogTest, ASecondDialogOpenedFromTheFirstKeepsTheKeysUntilItCloses)
{
    ModalDialog *outer = makeForm();
    outer->open();
    // Kept under its own name so the check after the inner dialog closes clearly names the outer
    // form's field.
    QLineEdit *outerField = field;
    auto *inner = new ModalDialog(page, QStringLiteral("Discard changes?"));
    QPushButton *keep = inner->addButton(QStringLiteral("Keep"), ModalDialog::ButtonRole::Reject);
    inner->open();
    // The inner dialog has only one button and no field, so the focus goes to Keep.
    EXPECT_EQ(QApplication::focusWidget(), keep);

    // Escape goes to Keep in the inner dialog and closes only that one.
    key(Qt::Key_Escape);
    EXPECT_FALSE(inner->isOpen());
    EXPECT_TRUE(outer->isOpen());
    // The focus goes back into the outer dialog, to the widget that had it before the inner one
    // opened.
    EXPECT_EQ(QApplication::focusWidget(), outerField);
    key(Qt::Key_Escape);
    EXPECT_FALSE(outer->isOpen());
}

} // namespace
