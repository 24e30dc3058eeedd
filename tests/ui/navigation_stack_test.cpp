/*
 * Tests the navigation stack: a root page given at construction, pages pushed on top, and back
 * gestures that pop only the top page. pageWithBar makes a page with an app bar, barOf finds that
 * bar, and deleted waits for a popped page to be destroyed. The parameterised suites run every
 * back gesture through the same checks. Through addOpeners and remakeOpeners, they also check
 * where the focus lands on return, including when the control that opened the page was rebuilt or
 * removed.
 */
#include "let_time_pass.h"
#include "app_bar.h"
#include "navigation_stack.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

#include <ostream>

namespace {

QWidget *pageWithBar(const QString &title)
{
    auto *page = new QWidget;
    page->setObjectName(title);
    auto *layout = new QVBoxLayout(page);
    // The bar has no parent until the layout puts it on the page.
    layout->addWidget(new AppBar(title));
    layout->addStretch(1);
    return page;
}

AppBar *barOf(QWidget *page)
{
    // Finds the first AppBar among the page's descendants, the one pageWithBar added; it returns
    // null for a page without one.
    return page->findChild<AppBar *>();
}

bool deleted(const QPointer<QWidget> &page)
{
    // Passes whether the page is deleted at once or later, as long as it happens within two
    // seconds.
    return QTest::qWaitFor([&] { return page.isNull(); }, 2000);
}

class NavigationStackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = pageWithBar(QStringLiteral("root"));
        // The root widget is handed to the stack at construction, which makes it the root page at
        // depth 1.
        stack = std::make_unique<NavigationStack>(root);
        stack->resize(400, 300);
        stack->show();
        stack->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(stack.get()));
    }

    // Pushes two pages above the root; the stack then holds root, second, third.
    void pushTwo()
    {
        second = pageWithBar(QStringLiteral("second"));
        third = pageWithBar(QStringLiteral("third"));
        stack->push(second);
        stack->push(third);
    }

    QWidget *root = nullptr;
    QWidget *second = nullptr;
    QWidget *third = nullptr;
    std::unique_ptr<NavigationStack> stack;
};

TEST_F(NavigationStackTest, PushShowsThePageWithABackArrowAboveARootWithout)
{
    second = pageWithBar(QStringLiteral("second"));
    stack->push(second);

    EXPECT_EQ(stack->depth(), 2);
    EXPECT_EQ(stack->currentPage(), second);
    EXPECT_EQ(stack->rootPage(), root);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(barOf(second)->isBackVisible());
    // The root's bar shows no back arrow, since the root cannot be popped.
    EXPECT_FALSE(barOf(root)->isBackVisible());
}

TEST_F(NavigationStackTest, PopReturnsToThePageBelowAndDeletesThePoppedOne)
{
    pushTwo();
    QPointer<QWidget> thirdGuard(third);

    EXPECT_TRUE(stack->pop());
    EXPECT_EQ(stack->depth(), 2);
    EXPECT_EQ(stack->currentPage(), second);
    EXPECT_TRUE(second->isVisible());
    // A QPointer becomes null when its widget is destroyed, so the guard can be checked after
    // third is gone.
    EXPECT_TRUE(deleted(thirdGuard));
}

TEST_F(NavigationStackTest, RootCannotBePoppedByAnyMeans)
{
    QPointer<QWidget> rootGuard(root);
    EXPECT_FALSE(stack->canPop());
    EXPECT_FALSE(stack->pop());
    QTest::keyClick(root, Qt::Key_Escape);
    QTest::keyClick(root, Qt::Key_Left, Qt::AltModifier);
    // Nothing may pop the root, not even later: only a pause can show that.
    letTimePass(std::chrono::milliseconds(20));

    // The pause before these checks lets posted and deferred events run, so a pop queued by the
    // keys would show up here.
    EXPECT_EQ(stack->depth(), 1);
    EXPECT_EQ(stack->currentPage(), root);
    EXPECT_FALSE(rootGuard.isNull());
    EXPECT_TRUE(root->isVisible());
}

struct BackGesture
{
    const char *name;
    // Performs the gesture on page, which is the current top page each time it is called.
    std::function<void(QWidget *page)> perform;
};

void PrintTo(const BackGesture &c, std::ostream *out)
{
    *out << c.name;
}

class NavigationBackGestureTest : public NavigationStackTest,
                                  public ::testing::WithParamInterface<BackGesture>
{
};

TEST_P(NavigationBackGestureTest, PopsTheTopPageOnlyAndStopsAtTheRoot)
{
    pushTwo();
    QPointer<QWidget> secondGuard(second);
    QPointer<QWidget> thirdGuard(third);

    // The gesture is done on third, the top page, and must pop only that one.
    GetParam().perform(third);
    EXPECT_EQ(stack->depth(), 2);
    EXPECT_EQ(stack->currentPage(), second);
    EXPECT_TRUE(deleted(thirdGuard));

    GetParam().perform(second);
    EXPECT_EQ(stack->depth(), 1);
    EXPECT_EQ(stack->currentPage(), root);
    EXPECT_TRUE(deleted(secondGuard));

    // At the root there is no arrow to click, and the keys do nothing.
    EXPECT_FALSE(barOf(root)->isBackVisible());
    // Sent to root directly, as no other page is left to receive them.
    QTest::keyClick(root, Qt::Key_Escape);
    QTest::keyClick(root, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(stack->depth(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, NavigationBackGestureTest,
    ::testing::Values(
        BackGesture{"BackArrow",
                    [](QWidget *page) {
                        QToolButton *back = barOf(page)->backButton();
                        // ASSERT inside the lambda returns only from the lambda, skipping the
                        // click if the arrow is hidden.
                        ASSERT_TRUE(back->isVisible());
                        QTest::mouseClick(back, Qt::LeftButton);
                    }},
        BackGesture{"Escape", [](QWidget *page) { QTest::keyClick(page, Qt::Key_Escape); }},
        BackGesture{"AltLeft",
                    [](QWidget *page) { QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier); }}),
    [](const ::testing::TestParamInfo<BackGesture> &info) { return info.param.name; });

TEST_F(NavigationStackTest, ABackArrowOfAPageBelowTheTopDoesNotPop)
{
    pushTwo();

    // Emitted directly because second is hidden under third and its arrow cannot be clicked.
    Q_EMIT barOf(second)->backRequested();
    EXPECT_EQ(stack->depth(), 3);
    EXPECT_EQ(stack->currentPage(), third);
}

TEST_F(NavigationStackTest, ReportsEachChangeOfTheCurrentPage)
{
    QList<QWidget *> seen;
    QObject::connect(stack.get(), &NavigationStack::currentPageChanged, stack.get(),
                     [&](QWidget *page) { seen.append(page); });
    second = pageWithBar(QStringLiteral("second"));
    stack->push(second);
    stack->pop();
    // This second pop is at the root and must emit nothing, so exactly two changes are recorded.
    stack->pop();
    EXPECT_EQ(seen, (QList<QWidget *>{second, root}));
}

// Three buttons on a page, the way a list of tiles opens pages: each one pushes a page.
QList<QPushButton *> addOpeners(QWidget *page, NavigationStack *stack)
{
    QList<QPushButton *> openers;
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(QStringLiteral("Open %1").arg(i), page);
        // All three share one object name; they are told apart by their place in the returned
        // list.
        button->setObjectName(QStringLiteral("opener"));
        // Connected with the stack as context; each click pushes a fresh page, so two clicks stack
        // two pages.
        QObject::connect(button, &QPushButton::clicked, stack,
                         [stack] { stack->push(pageWithBar(QStringLiteral("opened"))); });
        // Needs a page that already has a layout, as pageWithBar's pages do.
        page->layout()->addWidget(button);
        // Children added to an already visible page stay hidden until shown explicitly.
        button->show();
        openers << button;
    }
    return openers;
}

struct ReturnCase
{
    const char *name;
    // Leaves the opened page and, before that, does to the page below what its owner does.
    std::function<void(NavigationStack *, QList<QPushButton *> &openers)> back;
    // Which of the page's openers takes the focus afterwards.
    int focused;
};

class NavigationFocusTest : public NavigationStackTest,
                            public ::testing::WithParamInterface<ReturnCase>
{
};

TEST_P(NavigationFocusTest, ComesBackToTheControlThatOpenedThePageOrItsReplacement)
{
    QList<QPushButton *> openers = addOpeners(root, stack.get());
    openers.at(1)->setFocus(Qt::TabFocusReason);
    // Space on the focused button clicks it, the way a keyboard user opens a page.
    QTest::keyClick(openers.at(1), Qt::Key_Space);
    ASSERT_EQ(stack->depth(), 2);
    // The focus must have left the root for the opened page, or the return check below would prove
    // nothing.
    ASSERT_FALSE(root->isAncestorOf(QApplication::focusWidget()));

    GetParam().back(stack.get(), openers);
    ASSERT_EQ(stack->depth(), 1);
    EXPECT_EQ(QApplication::focusWidget(), openers.at(GetParam().focused));
}

// The page below makes its buttons anew while covered, as a list rebuilt from its data does.
void remakeOpeners(NavigationStack *stack, QList<QPushButton *> &openers, int count)
{
    // as_const keeps the list from detaching while it is iterated; the old buttons are hidden at
    // once and deleted later.
    for (QPushButton *old : std::as_const(openers)) {
        old->hide();
        old->deleteLater();
    }
    openers = addOpeners(stack->rootPage(), stack);
    // Deletes the surplus buttons from the end: with count 1 only opener 0 is left.
    while (openers.size() > count)
        delete openers.takeLast();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, NavigationFocusTest,
    ::testing::Values(
        ReturnCase{"Escape",
                   [](NavigationStack *, QList<QPushButton *> &) {
                       // Sent to whatever has the focus inside the opened page; the focus must
                       // then come back to opener 1, the one that was clicked.
                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                   },
                   1},
        ReturnCase{"BackArrow",
                   [](NavigationStack *stack, QList<QPushButton *> &) {
                       QTest::mouseClick(barOf(stack->currentPage())->backButton(),
                                         Qt::LeftButton);
                   },
                   1},
        ReturnCase{"OpenerMadeAnew",
                   [](NavigationStack *stack, QList<QPushButton *> &openers) {
                       // The button that opened the page is replaced by a new one at the same
                       // place in the list, index 1, which must take the focus instead.
                       remakeOpeners(stack, openers, 3);
                       stack->pop();
                   },
                   1},
        ReturnCase{"OpenerGoneWithTheLastOfTheList",
                   [](NavigationStack *stack, QList<QPushButton *> &openers) {
                       // Only one new button is left, so the focus goes to opener 0, the last of
                       // the list.
                       remakeOpeners(stack, openers, 1);
                       stack->pop();
                   },
                   0}),
    [](const ::testing::TestParamInfo<ReturnCase> &info) { return info.param.name; });

} // namespace
