/*
 * Tests ConfirmationDialog::ask, which opens a dialog inside a page widget and returns a coroutine
 * task that resolves to a yes or no answer. Each parameterised case starts the question, finds the
 * dialog as a child of the page, and checks that it is embedded rather than a separate window and
 * that Cancel has the focus. It then performs one interaction and awaits the answer. Other tests
 * check that deleting the page while the dialog is open answers no and destroys the dialog. They
 * also check that the dialog shows its title, text and button labels, with the confirming button
 * in red and Cancel in navy under the application style sheet.
 */
#include "confirmation_dialog.h"
#include "style_sheet.h"
#include "theme.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <QCoroTask>

#include <functional>

#include "await_task.h"
#include <gtest/gtest.h>

#include <ostream>

namespace {

struct AnswerCase
{
    const char *name;
    // Performs one user action on the open dialog; expected is the answer the task must give
    // afterwards.
    std::function<void(ConfirmationDialog *)> act;
    bool expected;
};

// Lets gtest name a failing case by its name field.
void PrintTo(const AnswerCase &c, std::ostream *out)
{
    *out << c.name;
}

class ConfirmationDialogTest : public ::testing::TestWithParam<AnswerCase>
{
protected:
    // The page must be shown and be the active window so that focus and key clicks reach the
    // dialog; the assert stops the case if activation never happens.
    void SetUp() override
    {
        page = std::make_unique<QWidget>();
        page->resize(600, 400);
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }

    // The task is started but not awaited, so the dialog is expected to exist as the page's child
    // as soon as ask returns.
    QCoro::Task<bool> ask()
    {
        return ConfirmationDialog::ask(page.get(), QStringLiteral("Delete Subject"),
                                       QStringLiteral("Delete \"Art\"?"), QStringLiteral("Delete"));
    }

    std::unique_ptr<QWidget> page;
};

TEST_P(ConfirmationDialogTest, AnswersYesOnlyForTheConfirmingButton)
{
    auto answer = ask();
    auto *dialog = page->findChild<ConfirmationDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The dialog is drawn inside the page rather than as a top-level window.
    EXPECT_FALSE(dialog->isWindow());
    // The safe answer has the focus.
    EXPECT_EQ(QApplication::focusWidget(), dialog->cancelButton());

    GetParam().act(dialog);
    // The answer is read only after the action, so it is the action that has to settle the task.
    EXPECT_EQ(awaitTask(answer), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ConfirmationDialogTest,
    ::testing::Values(AnswerCase{"Cancel",
                                 [](ConfirmationDialog *d) {
                                     QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
                                 },
                                 false},
                      AnswerCase{"Confirm",
                                 [](ConfirmationDialog *d) {
                                     QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
                                 },
                                 true},
                      AnswerCase{"Close", [](ConfirmationDialog *d) { d->close(); }, false},
                      AnswerCase{"Escape",
                                 [](ConfirmationDialog *d) { QTest::keyClick(d, Qt::Key_Escape); },
                                 false},
                      AnswerCase{"ClickBesideIt",
                                 [](ConfirmationDialog *d) {
                                     // A click at (4, 4) in the dialog's own coordinates, near its
                                     // top-left corner, must count as a refusal.
                                     QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(4, 4));
                                 },
                                 false},
                      AnswerCase{"ReturnAnswersNoWhileCancelHasTheFocus",
                                 [](ConfirmationDialog *) {
                                     // Return goes to whichever widget has the focus, which the
                                     // shared test checked to be Cancel.
                                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                                 },
                                 false},
                      AnswerCase{"ReturnOnTheConfirmingButtonAnswersYes",
                                 [](ConfirmationDialog *d) {
                                     // Tab moves the focus from Cancel to the confirming button; a
                                     // failing ASSERT here only returns from the lambda, but the
                                     // test is still marked failed.
                                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                                     ASSERT_EQ(QApplication::focusWidget(), d->confirmButton());
                                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                                 },
                                 true}),
    [](const ::testing::TestParamInfo<AnswerCase> &info) { return info.param.name; });

TEST(ConfirmationDialogPage, AnswersNoWhenItsPageGoesAwayWhileItIsOpen)
{
    auto window = std::make_unique<QWidget>();
    // The page is a child of the window, so the dialog is found from the window, yet it must
    // answer to the page's own deletion.
    auto *page = new QWidget(window.get());
    window->show();
    auto answer = ConfirmationDialog::ask(page, QStringLiteral("Reset All Data"),
                                          QStringLiteral("Sure?"), QStringLiteral("Reset"));
    // The QPointer becomes null when the dialog is destroyed, so the wait below cannot touch a
    // freed object.
    QPointer<ConfirmationDialog> dialog = window->findChild<ConfirmationDialog *>();
    ASSERT_NE(dialog, nullptr);
    // Deleting the page while the question is open must settle the task with no.
    delete page;
    EXPECT_FALSE(awaitTask(answer));
    // It went with its page, although it belongs to the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 1000));
}

TEST(ConfirmationDialogLook, ShowsTheTextsAndARedConfirmingButton)
{
    qApp->setStyleSheet(applicationStyleSheet());
    QWidget page;
    // Built directly with the page as its parent, without ask, so it can be inspected without
    // being shown.
    ConfirmationDialog dialog(QStringLiteral("Reset All Data"),
                              QStringLiteral("This will delete all schools."),
                              QStringLiteral("Reset"), &page);
    dialog.ensurePolished();
    EXPECT_EQ(dialog.title(), QStringLiteral("Reset All Data"));
    EXPECT_EQ(dialog.text(), QStringLiteral("This will delete all schools."));
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.confirmButton()->text(), QStringLiteral("Reset"));
    // The title must also appear as the text of some QLabel child, not only through title().
    const auto headings = dialog.findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(headings.begin(), headings.end(), [](QLabel *l) {
        return l->text() == QStringLiteral("Reset All Data");
    }));

    // Polishing each button applies the style sheet, so its palette holds the sheet's colours.
    dialog.confirmButton()->ensurePolished();
    dialog.cancelButton()->ensurePolished();
    EXPECT_EQ(dialog.confirmButton()->palette().color(QPalette::ButtonText),
              theme::color(theme::errorRed));
    EXPECT_EQ(dialog.cancelButton()->palette().color(QPalette::ButtonText),
              theme::color(theme::navy));
    qApp->setStyleSheet(QString());
}

} // namespace
