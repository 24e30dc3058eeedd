#include "confirmation_dialog.h"
#include "style_sheet.h"
#include "theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <QCoroTask>

#include <functional>

#include <gtest/gtest.h>
#include "await_task.h"

namespace {

struct AnswerCase
{
    const char *name;
    std::function<void(ConfirmationDialog *)> act;
    bool expected;
};

class ConfirmationDialogTest : public ::testing::TestWithParam<AnswerCase>
{
protected:
    void SetUp() override { page = std::make_unique<QWidget>(); }

    QCoro::Task<bool> ask()
    {
        return ConfirmationDialog::ask(page.get(), QStringLiteral("Delete Subject"),
                                       QStringLiteral("Delete \"Art\"?"), QStringLiteral("Delete"));
    }

    std::unique_ptr<QWidget> page;
};

TEST_P(ConfirmationDialogTest, AnswersYesOnlyForTheConfirmingButton)
{
    page->show();
    auto answer = ask();
    auto *dialog = page->findChild<ConfirmationDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());

    GetParam().act(dialog);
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
                      AnswerCase{"EnterDoesNotConfirm",
                                 [](ConfirmationDialog *d) {
                                     QTest::keyClick(d, Qt::Key_Return);
                                     d->close();
                                 },
                                 false}),
    [](const ::testing::TestParamInfo<AnswerCase> &info) { return info.param.name; });

TEST(ConfirmationDialogPage, AnswersNoWhenItsPageGoesAwayWhileItIsOpen)
{
    auto page = std::make_unique<QWidget>();
    page->show();
    auto answer = ConfirmationDialog::ask(page.get(), QStringLiteral("Reset All Data"),
                                          QStringLiteral("Sure?"), QStringLiteral("Reset"));
    ASSERT_NE(page->findChild<ConfirmationDialog *>(), nullptr);
    page.reset();
    EXPECT_FALSE(awaitTask(answer));
}

TEST(ConfirmationDialogLook, ShowsTheTextsAndARedConfirmingButton)
{
    qApp->setStyleSheet(applicationStyleSheet());
    ConfirmationDialog dialog(QStringLiteral("Reset All Data"),
                              QStringLiteral("This will delete all schools."),
                              QStringLiteral("Reset"));
    dialog.ensurePolished();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Reset All Data"));
    EXPECT_EQ(dialog.text(), QStringLiteral("This will delete all schools."));
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.confirmButton()->text(), QStringLiteral("Reset"));
    const auto headings = dialog.findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(headings.begin(), headings.end(), [](QLabel *l) {
        return l->text() == QStringLiteral("Reset All Data");
    }));

    dialog.confirmButton()->ensurePolished();
    dialog.cancelButton()->ensurePolished();
    EXPECT_EQ(dialog.confirmButton()->palette().color(QPalette::ButtonText),
              theme::color(theme::errorRed));
    EXPECT_EQ(dialog.cancelButton()->palette().color(QPalette::ButtonText),
              theme::color(theme::navy));
    qApp->setStyleSheet(QString());
}

} // namespace
