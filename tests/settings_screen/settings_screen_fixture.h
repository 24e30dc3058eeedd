#pragma once

#include "print_recorder.h"

#include <account_provider.h>
#include <cloud_test_stack.h>
#include <confirmation_dialog.h>
#include <firebase_service.h>
#include <input_rules.h>
#include <school_provider.h>
#include <settings_screen.h>
#include <snack_bar.h>
#include <style_sheet.h>
#include <timetable_export_service.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "await_task.h"
#include <chrono>
#include <memory>

// A shown settings screen over real holders on their own cloud stack: the account holder talks
// to the Auth and Firestore emulators, the school holder keeps its slots in the stack's store.
class SettingsScreenFixture : public ::testing::Test
{
protected:
    static constexpr int waitLimitMs = 20000;

    void SetUp() override
    {
        const QString missing = CloudTestStack::missingEmulators();
        ASSERT_TRUE(missing.isEmpty()) << missing.toStdString();
        if (qApp->styleSheet().isEmpty())
            qApp->setStyleSheet(applicationStyleSheet());
        // The keys as the app takes them: Return clicks a focused button.
        InputRules::install();
        stack = std::make_unique<CloudTestStack>();
        printer = std::make_unique<PrintRecorder>();
    }

    void TearDown() override
    {
        delete screen.data();
        if (account)
            account->dispose();
        if (school)
            school->dispose();
        account.reset();
        school.reset();
        stack.reset();
        printer.reset();
    }

    // Creates the holders; the profile is loaded profileDelay after each sign-in.
    void makeHolders(std::chrono::milliseconds profileDelay = std::chrono::milliseconds(50))
    {
        account = AccountProvider::create(
            stack->auth(), FirebaseService(stack->firestore()), stack->store(),
            AccountProviderSettings{.profileLoadDelay = profileDelay});
        awaitTask(account->loadAccount());
        school = SchoolProvider::create(stack->store());
        awaitTask(school->loadData());
    }

    void openScreen(const ContactDetails &contact = {})
    {
        if (!account)
            makeHolders();
        screen = new SettingsScreen(account, school, stack->auth(), contact, recordingPrint());
        screen->resize(900, 1000);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
    }

    // A new account, signed in through the holder, with its profile loaded.
    QString registerUser(const QString &name)
    {
        const QString email = CloudTestStack::uniqueEmail();
        const std::optional<QString> failure = awaitTask(account->register_(name, email, password));
        EXPECT_FALSE(failure) << failure.value_or(QString()).toStdString();
        // The load ends with the local write and then notifies; after it the card stays put.
        EXPECT_TRUE(waitUntil(
            [&] {
                const auto stored = stack->store()->getString(QStringLiteral("user_account_v1"));
                return account->account().email == email && stored && stored->contains(email);
            },
            waitLimitMs));
        return email;
    }

    template <typename T> T *child(const char *name) const
    {
        return screen->findChild<T *>(QString::fromLatin1(name));
    }

    QString textOf(const char *name) const
    {
        const auto *label = child<QLabel>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }

    void click(QWidget *widget) const
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    ConfirmationDialog *waitForDialog() const
    {
        static_cast<void>(QTest::qWaitFor(
            [this] { return screen->findChild<ConfirmationDialog *>() != nullptr; }, 5000));
        return screen->findChild<ConfirmationDialog *>();
    }

    bool waitForDialogClosed() const
    {
        return QTest::qWaitFor(
            [this] { return screen->findChild<ConfirmationDialog *>() == nullptr; }, 5000);
    }

    SnackBar *waitForSnackBar() const
    {
        static_cast<void>(
            QTest::qWaitFor([this] { return SnackBar::current(screen) != nullptr; }, waitLimitMs));
        return SnackBar::current(screen);
    }

    // What a print was given, before it goes to the real service and its recorded print dialog.
    struct PrintCall
    {
        QList<ClassTimetablePair> rows;
        School school;
        QList<Subject> subjects;
        QList<Teacher> teachers;
    };

    SettingsTimetablesCard::PrintFullTimetable recordingPrint()
    {
        return [this](QList<ClassTimetablePair> rows, School school, QList<Subject> subjects,
                      QList<Teacher> teachers) {
            prints.append({rows, school, subjects, teachers});
            return TimetableExportService::printFullTimetable(rows, school, subjects, teachers);
        };
    }

    std::unique_ptr<PrintRecorder> printer;
    QList<PrintCall> prints;
    std::unique_ptr<CloudTestStack> stack;
    std::shared_ptr<AccountProvider> account;
    std::shared_ptr<SchoolProvider> school;
    QPointer<SettingsScreen> screen;
    const QString password = QStringLiteral("correct horse 42");
};
