#pragma once

#include <account_provider.h>
#include <auth_screen.h>
#include <cloud_test_stack.h>
#include <firebase_service.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

// A shown sign-in screen over a real account holder on its own cloud stack, and the steps a
// user takes on it: typing into the fields and pressing the buttons, found by object name.
class AuthScreenFixture : public ::testing::Test
{
protected:
    // authHost: where the authentication plug-in sends its requests; empty for the emulator.
    void open(const QString &authHost = {})
    {
        stack = std::make_unique<CloudTestStack>(authHost);
        provider = AccountProvider::create(stack->auth(), FirebaseService(stack->firestore()),
                                           stack->store(),
                                           AccountProviderSettings{.profileLoadDelay = loadDelay});
        screen = new AuthScreen(provider);
        screen->resize(800, 1000);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
    }

    void TearDown() override
    {
        delete screen.data();
        if (provider)
            provider->dispose();
        provider.reset();
        stack.reset();
    }

    template <typename T>
    T *child(const char *objectName) const
    {
        T *found = screen->findChild<T *>(QString::fromLatin1(objectName));
        EXPECT_NE(found, nullptr) << objectName;
        return found;
    }

    QLineEdit *field(const char *objectName) const { return child<QLineEdit>(objectName); }

    void type(const char *objectName, const QString &text) const
    {
        QLineEdit *edit = field(objectName);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    void click(const char *objectName) const
    {
        auto *button = child<QAbstractButton>(objectName);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    // The validation message under a field; empty while none shows.
    QString errorOf(const char *fieldName) const
    {
        const QByteArray name = QByteArray(fieldName) + "Error";
        auto *label = child<QLabel>(name.constData());
        return label->isVisible() ? label->text() : QString();
    }

    bool messageShown() const { return child<QWidget>("messageBox")->isVisible(); }

    std::chrono::milliseconds loadDelay{60000};
    std::unique_ptr<CloudTestStack> stack;
    std::shared_ptr<AccountProvider> provider;
    QPointer<AuthScreen> screen;
};
