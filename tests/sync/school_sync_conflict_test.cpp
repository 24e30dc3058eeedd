/*
 * Checks how the school holder settles clashes between an edit whose upload never got through and
 * what the cloud holds by the next start: a concurrent edit elsewhere, a delete elsewhere, or a
 * cloud answer read before an upload was confirmed. Machine one's Firestore calls pass through a
 * FirestoreRelay, so its writes can be made to fail and the edit stays unsent. The holders are
 * then restarted, and the slots are compared in the cloud, in memory and in the store file. Each
 * holder gets the account through synchronised, which starts its synchronisation.
 */
#include "firestore_relay.h"
#include "sync_fixture.h"

#include "await_task.h"

namespace {

// The store key under which the slot list is kept as JSON; the first test reads it from a freshly
// reopened store to see that one's version was written to disk, not only held in memory.
const QString slotsKey = QStringLiteral("slots");

bool hasSlot(const QList<TimetableSlot> &slots, const std::function<bool(const TimetableSlot &)> &match)
{
    // True when any slot matches; an empty list gives false.
    return std::any_of(slots.cbegin(), slots.cend(), match);
}

// Waits for the holder's first synchronisation after the account is handed over, and for the
// uploads it starts.
bool synchronised(SchoolProvider &school, const std::shared_ptr<AccountProvider> &account,
                  const std::function<bool()> &until)
{
    // Handing the account over is what starts the synchronisation, so it must come before the
    // wait.
    school.setAccountProvider(account);
    // The condition alone can hold while uploads started by the synchronisation are still going;
    // waiting for them too keeps later checks and disposes from racing with them.
    return waitUntil([&] { return until() && !SchoolProviderProbe::cloudWritesUnderWay(school); });
}

} // namespace

// Machine one edits a slot offline and closes; machine two, on the same account, edits the same
// slot online; both start again. Neither version is lost, in the cloud or on either machine.
TEST_F(SyncFixture, OfflineEditAndOnlineEditOfOneSlotAreBothKeptEverywhere)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 30);
    seedCloud({a});

    // Only machine one talks through the relay, so only its writes can be made to fail; machine
    // two uses its own stack directly.
    FirestoreRelay relayOne(stack.messenger());
    const auto one = makeSchool({}, {}, Firestore(relayOne.messenger(), stack.appName()));
    ASSERT_TRUE(synchronised(*one, account, [&] { return one->activeSlotId() == a.id; }));
    Machine two = otherMachine();
    const auto secondSchool = restart(*two.stack);
    ASSERT_TRUE(synchronised(*secondSchool, two.account, [&] { return secondSchool->activeSlotId() == a.id; }));

    // From here each of machine one's uploads fails, so the edit exists only locally. The wait for
    // a failed write makes sure the upload was tried before the holder ends.
    relayOne.failWrites();
    awaitTask(one->updateSchool(School{.name = QStringLiteral("Offline on one")}));
    ASSERT_TRUE(waitUntil([&] { return relayOne.failedWrites() >= 1; }));
    one->dispose();

    // The cloud version is told apart by these subjects; the check below counts them together with
    // what a had.
    for (const QString &subject : {QStringLiteral("Art"), QStringLiteral("Music"), QStringLiteral("Drama")})
        awaitTask(secondSchool->addSubject(subject, 2, 0));
    awaitTask(secondSchool->updateSchool(School{.name = QStringLiteral("Renamed on two")}));
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<TimetableSlot> inCloud = cloudSlot(a.id);
        return inCloud && inCloud->school.name == QStringLiteral("Renamed on two") && inCloud->subjects.size() == 4;
    }));
    // Two's uploads must be done before it ends, or its version might not be the one in the cloud.
    ASSERT_TRUE(waitUntil([&] { return !SchoolProviderProbe::cloudWritesUnderWay(*secondSchool); }));
    secondSchool->dispose();

    // Each restarted holder should end its synchronisation with two slots: two's version under a's
    // id and one's version as a separate copy.
    const auto oneAgain = restart(stack);
    ASSERT_TRUE(synchronised(*oneAgain, account, [&] { return oneAgain->slots().size() == 2; }));
    const auto twoAgain = restart(*two.stack);
    ASSERT_TRUE(synchronised(*twoAgain, two.account, [&] { return twoAgain->slots().size() == 2; }));

    const auto isTwosVersion = [&](const TimetableSlot &slot) {
        return slot.id == a.id && slot.name == QStringLiteral("A") &&
               slot.school.name == QStringLiteral("Renamed on two") && slot.subjects.size() == 4;
    };
    // One's version gets a new id and a name marking this computer, and keeps a's subjects, since
    // one never saw the ones added on two.
    const auto isOnesVersion = [&](const TimetableSlot &slot) {
        return slot.id != a.id && slot.name.startsWith(QStringLiteral("A (this computer, ")) &&
               slot.school.name == QStringLiteral("Offline on one") && slot.subjects == a.subjects;
    };
    const QList<QList<TimetableSlot>> everywhere{cloudSlots(), oneAgain->slots(), twoAgain->slots()};
    for (const QList<TimetableSlot> &slots : everywhere) {
        EXPECT_EQ(slots.size(), 2);
        EXPECT_TRUE(hasSlot(slots, isTwosVersion));
        EXPECT_TRUE(hasSlot(slots, isOnesVersion));
    }
    // One's copy is also in its store file, so it survives another start.
    EXPECT_TRUE(hasSlot(TimetableSlot::listFromJson(*stack.reopenStore().getString(slotsKey)), isOnesVersion));
    // Exactly one notice is expected in the whole run, naming the slot that was changed elsewhere.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().contains(QStringLiteral("“A” was changed on another computer"))) << notices.first().toStdString();
}

TEST_F(SyncFixture, UnsentEditOfASlotDeletedElsewhereIsKeptAndSaidSo)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 30);
    const TimetableSlot b = slotNamed(QStringLiteral("B"), 60);
    seedCloud({a, b});
    FirestoreRelay relay(stack.messenger());
    const auto school = makeSchool({}, {}, Firestore(relay.messenger(), stack.appName()));
    ASSERT_TRUE(synchronised(*school, account, [&] { return school->activeSlotId() == a.id; }));
    relay.failWrites();
    awaitTask(school->updateSchool(School{.name = QStringLiteral("Edited offline")}));
    ASSERT_TRUE(waitUntil([&] { return relay.failedWrites() >= 1; }));
    school->dispose();
    // The slot is deleted straight in the cloud while this holder is gone, standing for another
    // computer.
    awaitTask(cloud.deleteSlot(uid, a.id));

    const auto again = restart(stack);
    // The edited slot goes back up under its old id, so the cloud holds it again.
    ASSERT_TRUE(synchronised(*again, account, [&] {
        const std::optional<TimetableSlot> inCloud = cloudSlot(a.id);
        return inCloud && inCloud->school.name == QStringLiteral("Edited offline");
    }));

    // The kept slot keeps its id and its place before b.
    EXPECT_EQ(idsOf(again->slots()), (QStringList{a.id, b.id}));
    EXPECT_EQ(again->school().name, QStringLiteral("Edited offline"));
    EXPECT_EQ(notices, QStringList{QStringLiteral("“A” was deleted on another computer. Your changes on this "
                                                  "computer are kept as a saved timetable.")});
}

// An upload confirmed after the synchronisation read the cloud, but before it took the answer
// over: the answer holds the version before the upload and must not replace the slot.
TEST_F(SyncFixture, AnswerReadBeforeAConfirmedUploadDoesNotRestoreTheOlderVersion)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 30);
    FirestoreRelay relay(stack.messenger());
    const auto school = restartedWithSyncAhead(relay, a);
    awaitTask(school->updateSchool(School{.name = QStringLiteral("Edited before the sync")}));
    // Only after this do the checks below show whether the older answer replaced the edited slot.
    ASSERT_TRUE(answerTakenAfterTheUploadWasConfirmed(relay, *school));
    ASSERT_EQ(cloudSlot(a.id)->school.name, QStringLiteral("Edited before the sync"));

    EXPECT_EQ(school->school().name, QStringLiteral("Edited before the sync"));
    ASSERT_TRUE(school->activeSlot());
    EXPECT_EQ(school->activeSlot()->school.name, QStringLiteral("Edited before the sync"));
    // A later edit uploads the whole active slot. Had the older version been taken over, this
    // upload would carry the old school name and lack the edit.
    awaitTask(school->addSubject(QStringLiteral("Art"), 2, 0));
    ASSERT_TRUE(waitUntil([&] { return !SchoolProviderProbe::cloudWritesUnderWay(*school); }));
    const std::optional<TimetableSlot> inCloud = cloudSlot(a.id);
    ASSERT_TRUE(inCloud);
    EXPECT_EQ(inCloud->school.name, QStringLiteral("Edited before the sync"));
    EXPECT_EQ(inCloud->subjects.size(), 2);
}
