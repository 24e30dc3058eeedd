/*
 * These tests exercise how the school holder syncs slots with the emulator across accounts,
 * outages and unreadable cloud documents. Most of them place a FirestoreRelay between the holder
 * and the plug-in, then wait on its counters and on SchoolProviderProbe's count of writes under
 * way before checking the slots. They cover three cases. A signed-out user's unsent edit must stay
 * out of the next user's cloud until that user returns. Edits made while writes fail must go up
 * without another save. A slot that exists locally must survive when the cloud's copy cannot be
 * read, or when a second machine is involved.
 */
#include "firestore_relay.h"
#include "sync_fixture.h"

#include "await_task.h"

namespace {

// Returns false for an empty list.
bool holds(const QList<TimetableSlot> &slots, const QString &id)
{
    return std::any_of(slots.cbegin(), slots.cend(), [&](const TimetableSlot &slot) { return slot.id == id; });
}

} // namespace

// A's unsent edit stays on the machine, out of B's sight, while B is signed in, and goes up to
// A's account when A signs in again.
TEST_F(SyncFixture, UnsentSlotOfOneUserStaysOutOfAnotherUsersAccount)
{
    const auto [otherEmail, otherUid] = signUpAnotherUser();
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 30);
    FirestoreRelay relay(stack.messenger());
    const auto school = withUnsentEdit(relay, a, QStringLiteral("A's unsent edit"));
    // Stops the test here if the helper recorded a failure, which a helper that returns a value
    // cannot do for itself.
    ASSERT_FALSE(HasFailure());

    // A baseline, so that the wait below counts only the reads made after the switch.
    const int documentReads = relay.answered(QStringLiteral("DocumentReference#get"));
    switchUser(*school, otherEmail);
    EXPECT_FALSE(holds(school->slots(), a.id));
    // B's cloud is empty: the synchronisation ends with the five reads of the older documents.
    ASSERT_TRUE(waitUntil([&] {
        // The switch is finished only when the reads are in and no cloud write is still under way;
        // checking the slots before that could miss a late change.
        return relay.answered(QStringLiteral("DocumentReference#get")) >= documentReads + 5 &&
               !SchoolProviderProbe::cloudWritesUnderWay(*school);
    }));

    EXPECT_FALSE(holds(school->slots(), a.id));
    EXPECT_NE(school->activeSlotId(), a.id);
    // Only now: until A signed out, a retry would have sent A's edit to A's account.
    relay.restoreWrites();
    awaitTask(school->updateSchool(School{.name = QStringLiteral("B's school")}));
    ASSERT_TRUE(waitUntil([&] { return !SchoolProviderProbe::cloudWritesUnderWay(*school); }));
    const QList<TimetableSlot> inOtherCloud = awaitTask(cloud.loadSlots(otherUid));
    // B's cloud must hold exactly one slot, B's own, and not A's.
    ASSERT_EQ(inOtherCloud.size(), 1);
    EXPECT_NE(inOtherCloud.first().id, a.id);
    EXPECT_EQ(inOtherCloud.first().school.name, QStringLiteral("B's school"));
    // A's cloud copy still has the name it had before the unsent edit.
    EXPECT_EQ(cloudSlot(a.id)->school.name, QStringLiteral("A"));
    // Kept on the machine meanwhile, with the edit.
    const auto restarted = restart(stack);
    EXPECT_FALSE(holds(restarted->slots(), a.id));
    // The restarted holder is disposed before the switch back, so that only school takes part in
    // A's sync.
    restarted->dispose();

    switchUser(*school, email);
    // Switching back to A is what sends the kept edit up; no save is made here.
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<TimetableSlot> inCloud = cloudSlot(a.id);
        return inCloud && inCloud->school.name == QStringLiteral("A's unsent edit");
    }));
    EXPECT_TRUE(holds(school->slots(), a.id));
    // Sending A's edit up leaves B's cloud with its one slot.
    EXPECT_EQ(awaitTask(cloud.loadSlots(otherUid)).size(), 1);
}

// Edits made while the service could not be reached go up once it is back, without another
// save: every unconfirmed slot, not only the active one.
TEST_F(SyncFixture, EditsOfSeveralSlotsMadeDuringAnOutageGoUpWhenTheServiceIsBack)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 30);
    const TimetableSlot b = slotNamed(QStringLiteral("B"), 60);
    seedCloud({a, b});
    FirestoreRelay relay(stack.messenger());
    // The holder talks to the relay's messenger, so that failWrites below reaches its writes.
    const auto school = makeSchool({}, {}, Firestore(relay.messenger(), stack.appName()));
    school->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] { return school->activeSlotId() == a.id; }));

    relay.failWrites();
    awaitTask(school->updateSchool(School{.name = QStringLiteral("A during the outage")}));
    awaitTask(school->switchSlot(b.id));
    awaitTask(school->updateSchool(School{.name = QStringLiteral("B during the outage")}));
    ASSERT_TRUE(waitUntil([&] { return relay.failedWrites() >= 3; }));
    // Still failing: the retries keep finding the service gone.
    ASSERT_TRUE(waitUntil([&] { return relay.failedWrites() >= 5; }));
    relay.restoreWrites();

    // After restoreWrites no save is made; both slots must still reach the cloud with their outage
    // names.
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<TimetableSlot> first = cloudSlot(a.id);
        const std::optional<TimetableSlot> second = cloudSlot(b.id);
        return first && second && first->school.name == QStringLiteral("A during the outage") &&
               second->school.name == QStringLiteral("B during the outage");
    }));
}

namespace {

struct UnreadableCase
{
    const char *name;
    const char *createdAt;
};

// Only the case name is printed, so a failing case is named in the output.
void PrintTo(const UnreadableCase &row, std::ostream *out) { *out << row.name; }

class UnreadableCloudDocumentTest : public SyncFixture, public ::testing::WithParamInterface<UnreadableCase>
{
};

} // namespace

TEST_P(UnreadableCloudDocumentTest, KeepsThisMachinesCopyOfThatSlot)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 30);
    const TimetableSlot b = slotNamed(QStringLiteral("B"), 60);
    const auto before = syncedWithCloud({a, b});
    before->dispose();
    // Written by a machine elsewhere, in a form this one cannot read.
    QVariantMap fields = a.toFirestore();
    // Only createdAt changes; each case sets a value that is empty, not a possible date, or not a
    // date at all.
    fields.insert(QStringLiteral("createdAt"), QString::fromUtf8(GetParam().createdAt));
    awaitTask(stack.firestore().collection(QStringLiteral("users")).doc(uid).collection(QStringLiteral("slots")).doc(a.id).set(fields));

    const auto school = restart(stack);
    int synced = 0;
    school->addListener([&] { ++synced; });
    school->setAccountProvider(account);
    // The listener has fired and no write is under way, so this machine has taken in what the
    // cloud holds.
    ASSERT_TRUE(waitUntil([&] { return synced >= 1 && !SchoolProviderProbe::cloudWritesUnderWay(*school); }));

    // The local slots, the first one unchanged, and the reopened store must all still show A
    // beside B.
    EXPECT_EQ(idsOf(school->slots()), (QStringList{a.id, b.id}));
    EXPECT_EQ(school->slots().first(), a);
    EXPECT_EQ(idsOf(TimetableSlot::listFromJson(*stack.reopenStore().getString(QStringLiteral("slots")))),
              (QStringList{a.id, b.id}));
}

// The lambda names each instance after its case, for example
// Dates/UnreadableCloudDocumentTest.KeepsThisMachinesCopyOfThatSlot/Empty.
INSTANTIATE_TEST_SUITE_P(Dates, UnreadableCloudDocumentTest,
                         ::testing::Values(UnreadableCase{"Empty", ""}, UnreadableCase{"Impossible", "2025-02-30T10:00:00.000"},
                                           UnreadableCase{"NotADate", "yesterday"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SyncFixture, SlotMadeWithNewWhileSignedInIsInTheCloudAndSurvivesTheNextSync)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 30);
    const auto school = syncedWithCloud({a});
    // Slot creation must give back no value here.
    ASSERT_EQ(awaitTask(school->createSlot(QStringLiteral("Fresh"))), std::nullopt);
    const QString fresh = *school->activeSlotId();
    ASSERT_TRUE(waitUntil([&] { return cloudSlot(fresh).has_value(); }));
    school->dispose();

    // A second machine signed into the same account must see the new slot come down from the
    // cloud.
    Machine two = otherMachine();
    const auto elsewhere = restart(*two.stack);
    elsewhere->setAccountProvider(two.account);
    EXPECT_TRUE(waitUntil([&] { return holds(elsewhere->slots(), fresh); }));
    const auto again = restart(stack);
    int synced = 0;
    again->addListener([&] { ++synced; });
    again->setAccountProvider(account);
    // This machine's next sync must keep the new slot and leave its cloud name unchanged.
    ASSERT_TRUE(waitUntil([&] { return synced >= 1 && !SchoolProviderProbe::cloudWritesUnderWay(*again); }));
    EXPECT_TRUE(holds(again->slots(), fresh));
    EXPECT_EQ(cloudSlot(fresh)->name, QStringLiteral("Fresh"));
}
