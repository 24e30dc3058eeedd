/*
 * Checks the route from the home screen's school card to the school set-up page and back. Clicking
 * the card pushes one page and reports it to the routes' callback. Saving a typed name returns to
 * home, where the card and the header show the new progress.
 */
#include "setup_screen_fixture.h"

#include "home_header.h"
#include "home_screen.h"
#include "home_step_card.h"
#include "school_setup_screen.h"
#include "setup_routes.h"

#include <QPushButton>

namespace {

// The home screen as the stack's root, its cards wired as in the app.
class SetupRoutesTest : public SetupScreenFixture
{
protected:
    HomeScreen *home = nullptr;
    QList<ScreenPage *> opened;

    void SetUp() override
    {
        SetupScreenFixture::SetUp();
        home = new HomeScreen(provider);
        // Assigning a new stack destroys the one the base SetUp built over its blank root. Root is
        // then pointed at home to match the new stack.
        stack = std::make_unique<NavigationStack>(home);
        root = home;
        // The callback records every page the routes open, so the test can check that exactly one
        // page was reported.
        SetupRoutes::attach(home, provider, [this](ScreenPage *page) { opened << page; });
        stack->resize(1000, 800);
        stack->show();
    }

    HomeStepCard *card(const char *name) const
    {
        return home->findChild<HomeStepCard *>(QString::fromLatin1(name));
    }
};

TEST_F(SetupRoutesTest, TheSchoolCardOpensTheSetUpAndComesBackWithTheNewProgress)
{
    click(card("schoolInfoCard"));
    auto *page = qobject_cast<SchoolSetupScreen *>(stack->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(opened, QList<ScreenPage *>{page});
    // Depth 2 means home plus the pushed set-up page.
    EXPECT_EQ(stack->depth(), 2);

    retype(page->findChild<QLineEdit *>(QStringLiteral("schoolNameField")),
           QStringLiteral("Hill School"));
    click(page->findChild<QPushButton *>(QStringLiteral("saveButton")));
    // Saving returns to home through the event loop, so the test polls until home is current
    // again.
    ASSERT_TRUE(waitUntil([this] { return stack->currentPage() == home; }));
    EXPECT_TRUE(card("schoolInfoCard")->isDone());
    EXPECT_EQ(card("schoolInfoCard")->subtitle(), QStringLiteral("Hill School"));
    EXPECT_EQ(home->findChild<HomeHeader *>()->progressText(),
              QStringLiteral("Setup progress: 1 / 4 steps completed"));
}

} // namespace
