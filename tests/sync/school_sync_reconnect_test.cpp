/*
 * Tests that edits made while the cloud is unreachable reach it once the connection returns. The
 * first test goes offline through a relay, edits a slot, goes online and deletes another slot;
 * that successful delete must carry the held edit up long before the two-minute retry pause ends.
 * The second test has two machines make four timetables each, the first while offline and closed
 * before reconnecting. After restarts, both machines and the cloud hold all nine, and a tenth is
 * refused without removing any.
 */
#include "firestore_relay.h"
#include "sync_fixture.h"

#include "await_task.h"

namespace {

// True when every id in ids is among the slots' ids. Order and extra slots do not matter, and an
// empty ids list gives true.
bool holdsAll(const QList<TimetableSlot> &slots, const QStringList &ids)
{
    const QStringList held = SyncFixture::idsOf(slots);
    return std::all_of(ids.cbegin(), ids.cend(), [&](const QString &id) { return held.contains(id); });
}

} // namespace

// The pause before the next try is long; a delete that gets through shows the connection is
// back, and the edit made during the outage goes up with it, not at the end of the pause.
TEST_F(SyncFixture, EditsOfAnOutageGoUpAsSoonAsAnotherCloudCallSucceeds)
{
    // The scheduled retry lies far beyond the wait below, so only the successful delete can
    // explain the edit reaching the cloud.
    cloudRetryFirst = std::chrono::minutes(2);
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 30);
    const TimetableSlot b = slotNamed(QStringLiteral("B"), 60);
    seedCloud({a, b});
    FirestoreRelay relay(stack.messenger());
    const auto school = makeSchool({}, {}, Firestore(relay.messenger(), stack.appName()));
    school->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] { return school->activeSlotId() == a.id && !SchoolProviderProbe::cloudWritesUnderWay(*school); }));

    relay.goOffline();
    awaitTask(school->updateSchool(School{.name = QStringLiteral("During the outage")}));
    // One offline call is the edit's failed upload, so the outage has been hit before the
    // connection comes back.
    ASSERT_TRUE(waitUntil([&] { return relay.offlineCalls() == 1 && !SchoolProviderProbe::cloudWritesUnderWay(*school); }));
    relay.goOnline();
    // This is the other cloud call that succeeds; the held edit is expected to go up with it.
    awaitTask(school->deleteSlot(b.id));

    EXPECT_TRUE(waitUntil([&] {
        const std::optional<TimetableSlot> inCloud = cloudSlot(a.id);
        return inCloud && inCloud->school.name == QStringLiteral("During the outage");
    }));
    EXPECT_FALSE(cloudSlot(b.id).has_value());
}

// Four timetables made on one machine during an outage and four made on another meanwhile: all
// nine are kept on both machines and in the cloud, although "New" makes no sixth.
TEST_F(SyncFixture, TimetablesMadeOnTwoMachinesAreAllKeptBeyondFive)
{
    const TimetableSlot shared = slotNamed(QStringLiteral("Shared"), 60);
    seedCloud({shared});
    {
        FirestoreRelay relay(stack.messenger());
        const auto one = makeSchool({}, {}, Firestore(relay.messenger(), stack.appName()));
        one->setAccountProvider(account);
        ASSERT_TRUE(waitUntil([&] { return one->activeSlotId() == shared.id && !SchoolProviderProbe::cloudWritesUnderWay(*one); }));
        relay.goOffline();
        for (int i = 1; i <= 4; ++i) {
            // nullopt means the slot was made; Shared plus four gives five on this machine.
            ASSERT_EQ(awaitTask(one->createSlot(QStringLiteral("Offline %1").arg(i))), std::nullopt);
            awaitTask(one->updateSchool(School{.name = QStringLiteral("Offline school %1").arg(i)}));
        }
        ASSERT_TRUE(waitUntil([&] { return !SchoolProviderProbe::cloudWritesUnderWay(*one); }));
        // The program ends before the connection is back.
        one->dispose();
    }
    // Nothing from the offline machine reached the cloud, only Shared.
    ASSERT_EQ(cloudSlots().size(), 1);

    Machine two = otherMachine();
    const auto other = restart(*two.stack);
    other->setAccountProvider(two.account);
    ASSERT_TRUE(waitUntil([&] { return other->activeSlotId() == shared.id; }));
    for (int i = 1; i <= 4; ++i) {
        ASSERT_EQ(awaitTask(other->createSlot(QStringLiteral("Online %1").arg(i))), std::nullopt);
        awaitTask(other->updateSchool(School{.name = QStringLiteral("Online school %1").arg(i)}));
    }
    // Shared plus the four made online gives five in the cloud.
    ASSERT_TRUE(waitUntil([&] { return cloudSlots().size() == 5 && !SchoolProviderProbe::cloudWritesUnderWay(*other); }));
    other->dispose();

    const auto oneAgain = restart(stack);
    oneAgain->setAccountProvider(account);
    // Restarting the first machine uploads its four offline slots, so five plus four gives nine.
    ASSERT_TRUE(waitUntil([&] { return cloudSlots().size() == 9 && !SchoolProviderProbe::cloudWritesUnderWay(*oneAgain); }));
    const QStringList all = idsOf(cloudSlots());
    const auto otherAgain = restart(*two.stack);
    otherAgain->setAccountProvider(two.account);
    ASSERT_TRUE(waitUntil([&] {
        return oneAgain->slots().size() == 9 && otherAgain->slots().size() == 9 &&
               !SchoolProviderProbe::cloudWritesUnderWay(*otherAgain);
    }));
    EXPECT_TRUE(holdsAll(oneAgain->slots(), all));
    EXPECT_TRUE(holdsAll(otherAgain->slots(), all));
    // Nine slots are already past the point where creating stops, so a new slot is refused while
    // every kept slot stays.
    EXPECT_FALSE(oneAgain->canCreateSlot());
    EXPECT_NE(awaitTask(oneAgain->createSlot(QStringLiteral("Tenth"))), std::nullopt);
    EXPECT_EQ(oneAgain->slots().size(), 9);
    EXPECT_EQ(cloudSlots().size(), 9);
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char('\n')).toStdString();
}
