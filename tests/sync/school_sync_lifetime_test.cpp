#include "firestore_relay.h"
#include "sync_fixture.h"

#include <messenger.h>

#include "await_task.h"
#include "let_time_pass.h"

#include <memory>

namespace {

const QString firestoreChannel = QStringLiteral("brevanto/cloud_firestore");

// Stands where a holder's Firestore client sends its calls, and counts them. Once cut, it stands
// for a stack that has gone: calls are still counted, but go no further.
class CallCounter
{
public:
    explicit CallCounter(engine::Messenger *next) : m_front(std::make_unique<engine::Messenger>())
    {
        m_front->setMessageHandler(firestoreChannel,
                                   [this, next](const QVariant &message, engine::Messenger::Reply reply) {
                                       ++m_calls;
                                       if (!m_cut)
                                           next->send(firestoreChannel, message, std::move(reply));
                                   });
    }
    ~CallCounter() { m_front->setMessageHandler(firestoreChannel, {}); }

    engine::Messenger *messenger() const { return m_front.get(); }
    int calls() const { return m_calls; }
    void cut() { m_cut = true; }

private:
    std::unique_ptr<engine::Messenger> m_front;
    int m_calls = 0;
    bool m_cut = false;
};

// Cloud work a holder has waiting when it is ended.
enum class Waiting
{
    DelayedSync,
    SyncAnswer,
    RetryPause,
    DeleteBehindUpload,
};

enum class End
{
    Disposed,
    LetGo,
};

struct LifetimeCase
{
    const char *name;
    Waiting waiting;
    End end;
};

void PrintTo(const LifetimeCase &row, std::ostream *out) { *out << row.name; }

class EndedHolderTest : public SyncFixture, public ::testing::WithParamInterface<LifetimeCase>
{
};

} // namespace

// A holder that has been ended (disposed, or let go by everyone who held it) makes no further
// call into the cloud plug-ins, whatever it had waiting: the plug-ins it reached may be gone.
TEST_P(EndedHolderTest, MakesNoCloudCallAfterwards)
{
    const LifetimeCase &c = GetParam();
    FirestoreRelay relay(stack.messenger());
    CallCounter counter(relay.messenger());
    SchoolProviderSettings holderSettings = settings();
    holderSettings.syncDelay = c.waiting == Waiting::DelayedSync || c.waiting == Waiting::SyncAnswer
                                   ? std::chrono::milliseconds(300)
                                   : std::chrono::minutes(10);
    holderSettings.cloudRetryFirst = std::chrono::milliseconds(300);
    // Not through the fixture, which keeps every holder it makes until the test ends.
    auto school = SchoolProvider::create(stack.store(), FirebaseService(Firestore(counter.messenger(), stack.appName())),
                                         holderSettings);
    awaitTask(school->loadData());

    switch (c.waiting) {
    case Waiting::DelayedSync:
        school->setAccountProvider(account);
        break;
    case Waiting::SyncAnswer:
        // The user's cloud is empty: once the list is in, the older documents would be read next.
        relay.holdAnswers(QStringLiteral("Query#get"));
        school->setAccountProvider(account);
        ASSERT_TRUE(waitUntil([&] { return relay.heldAnswers() == 1; }));
        break;
    case Waiting::RetryPause:
        relay.failWrites();
        school->setAccountProvider(account);
        awaitTask(school->updateSchool(School{.name = QStringLiteral("Edited offline")}));
        ASSERT_TRUE(waitUntil([&] { return relay.failedWrites() == 1; }));
        break;
    case Waiting::DeleteBehindUpload:
        relay.hold(QStringLiteral("DocumentReference#set"));
        school->setAccountProvider(account);
        awaitTask(school->updateSchool(School{.name = QStringLiteral("Soon deleted")}));
        ASSERT_TRUE(waitUntil([&] { return relay.heldCalls() == 1; }));
        awaitTask(school->deleteSlot(*school->activeSlotId()));
        break;
    }

    if (c.end == End::Disposed)
        school->dispose();
    school.reset();
    counter.cut();
    const int callsBefore = counter.calls();
    relay.release();
    relay.releaseAnswers();
    // Past the sync's delay and several retry pauses.
    letTimePass(std::chrono::milliseconds(1500));

    EXPECT_EQ(counter.calls(), callsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Holder, EndedHolderTest,
    ::testing::Values(LifetimeCase{"DisposedWhileItsSyncWaits", Waiting::DelayedSync, End::Disposed},
                      LifetimeCase{"LetGoWhileItsSyncWaits", Waiting::DelayedSync, End::LetGo},
                      LifetimeCase{"DisposedWhileTheCloudListIsOnItsWay", Waiting::SyncAnswer, End::Disposed},
                      LifetimeCase{"DisposedWhileARetryWaits", Waiting::RetryPause, End::Disposed},
                      LifetimeCase{"LetGoWhileARetryWaits", Waiting::RetryPause, End::LetGo},
                      LifetimeCase{"DisposedWithADeleteQueuedBehindAnUpload", Waiting::DeleteBehindUpload,
                                   End::Disposed}),
    [](const auto &info) { return std::string(info.param.name); });

// The account holder's delayed profile load does not keep it alive: one let go meanwhile
// loads nothing, and its plug-ins may be gone by then.
TEST_F(SyncFixture, AccountHolderLetGoWhileItsProfileLoadWaitsMakesNoCloudCall)
{
    CallCounter counter(stack.messenger());
    auto waiting = AccountProvider::create(stack.auth(), FirebaseService(Firestore(counter.messenger(), stack.appName())),
                                           stack.store(),
                                           AccountProviderSettings{.profileLoadDelay = std::chrono::milliseconds(1000)});
    // The signed-in user is reported soon after the holder is made, which starts the delayed
    // load; nothing shows that it has started, so half the delay is given to it.
    ASSERT_TRUE(waiting->firebaseUser().has_value());
    letTimePass(std::chrono::milliseconds(500));
    waiting.reset();
    counter.cut();
    letTimePass(std::chrono::milliseconds(2000));

    EXPECT_EQ(counter.calls(), 0);
}
