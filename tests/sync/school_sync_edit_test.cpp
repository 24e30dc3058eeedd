/*
 * Checks how a synchronisation treats local data when its upload fails, when the user edits while
 * the cloud's answer is awaited, and when the holder is disposed before that answer comes. A
 * FirestoreRelay sits between each holder and Firestore: it fails writes, or holds calls of a
 * given kind until released, so each case can be placed at a chosen point of the synchronisation.
 */
#include "firestore_relay.h"
#include "sync_fixture.h"

#include "await_task.h"
#include "let_time_pass.h"
#include "stdout_tap.h"

#include <optional>

TEST_F(SyncFixture, FailedUploadOfAConvertedSlotLeavesTheLocalDataAsItWas)
{
    // The cloud has older documents that the synchronisation turns into a slot and uploads; with
    // writes failing, that upload is the one that fails.
    seedOlderDocuments(QStringLiteral("Hill School"));
    const TimetableSlot local = slotNamed(QStringLiteral("Local"), 5);
    FirestoreRelay relay(stack.messenger());
    relay.failWrites();
    const auto school = makeSchool({local}, local.id, Firestore(relay.messenger(), stack.appName()));
    // The stored text is taken before the synchronisation so it can be compared exactly
    // afterwards.
    const QString storedBefore = *stack.reopenStore().getString(QStringLiteral("slots"));

    // The tap is in an optional so it can be ended before the assertions run.
    std::optional<StdoutTap> tap(std::in_place);
    school->setAccountProvider(account);
    // The synchronisation's last word.
    const bool failed = waitUntil([&] { return tap->text().contains("[SchoolProvider] Auto-sync failed: "); });
    // The log is copied first, so a failure can still show what was printed.
    const QByteArray log = tap->text();
    tap.reset();

    ASSERT_TRUE(failed) << log.toStdString();
    // A single failed write: the upload is tried once and not retried within the wait.
    EXPECT_EQ(relay.failedWrites(), 1);
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(idsOf(school->slots()), QStringList{local.id});
    EXPECT_EQ(school->activeSlotId(), local.id);
    EXPECT_EQ(school->school().name, QStringLiteral("Local"));
    EXPECT_EQ(school->subjects(), local.subjects);
    EXPECT_EQ(stack.reopenStore().getString(QStringLiteral("slots")), storedBefore);
    // Nothing reaches the cloud, since the only write was refused.
    EXPECT_TRUE(cloudSlots().isEmpty());
}

TEST_F(SyncFixture, EditMadeWhileTheCloudAnswersIsKeptAndUploadedBesideTheCloudList)
{
    const TimetableSlot local = slotNamed(QStringLiteral("Local"), 5);
    const TimetableSlot other = slotNamed(QStringLiteral("Other"), 1);
    // This machine has had the cloud's version of the slot: the edit goes up over it.
    syncedWithCloud({local})->dispose();
    seedCloud({other});
    FirestoreRelay relay(stack.messenger());
    // The synchronisation's read of the cloud list waits in the relay, so the edit below is made
    // while its answer is pending.
    relay.hold(QStringLiteral("Query#get"));
    const auto school = restart(stack, Firestore(relay.messenger(), stack.appName()));

    school->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] { return relay.heldCalls() == 1; }));
    awaitTask(school->updateSchool(School{.name = QStringLiteral("Edited during the sync")}));
    relay.release();
    // The edit's upload reaches the cloud; the sync's answer arrives meanwhile.
    ASSERT_TRUE(waitUntil([&] {
        // The loop returns at the first slot with the local id; without one, the wait goes on.
        for (const TimetableSlot &slot : cloudSlots())
            if (slot.id == local.id)
                return slot.school.name == QStringLiteral("Edited during the sync");
        return false;
    }));
    // And the synchronisation takes the cloud list over.
    ASSERT_TRUE(waitUntil([&] {
        return idsOf(school->slots()).contains(other.id) && !SchoolProviderProbe::cloudWritesUnderWay(*school);
    }));

    EXPECT_EQ(school->activeSlotId(), local.id);
    EXPECT_EQ(school->school().name, QStringLiteral("Edited during the sync"));
    ASSERT_TRUE(school->activeSlot());
    EXPECT_EQ(school->activeSlot()->school.name, QStringLiteral("Edited during the sync"));
    // The cloud list is taken over, with the edited slot in its local version.
    const QList<TimetableSlot> stored =
        TimetableSlot::listFromJson(*stack.reopenStore().getString(QStringLiteral("slots")));
    // Both lists are sorted because only which ids are stored is checked here, not their order.
    QStringList storedIds = idsOf(stored);
    storedIds.sort();
    QStringList expectedIds{local.id, other.id};
    expectedIds.sort();
    ASSERT_EQ(storedIds, expectedIds);
    for (const TimetableSlot &slot : stored) {
        if (slot.id == local.id) {
            EXPECT_EQ(slot.school.name, QStringLiteral("Edited during the sync"));
        }
    }
    // Memory and the store file must agree after the takeover.
    EXPECT_EQ(school->slots(), stored);
}

TEST_F(SyncFixture, DisposedHolderIgnoresTheCloudAnswer)
{
    const TimetableSlot local = slotNamed(QStringLiteral("Local"), 5);
    seedCloud({slotNamed(QStringLiteral("Cloud"), 1)});
    FirestoreRelay relay(stack.messenger());
    // The cloud read is held so that the holder can be disposed while its answer is still on the
    // way.
    relay.hold(QStringLiteral("Query#get"));
    const auto school = makeSchool({local}, local.id, Firestore(relay.messenger(), stack.appName()));
    int afterDispose = 0;
    school->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] { return relay.heldCalls() == 1; }));

    school->dispose();
    // The listener is added after dispose, so any count it makes can only come from the late
    // answer.
    school->addListener([&] { ++afterDispose; });
    relay.release();
    // The answer has reached the disposed holder.
    ASSERT_TRUE(waitUntil([&] { return relay.answered(QStringLiteral("Query#get")) == 1; }));
    // The answer must not be taken over later either: only a pause can show that.
    letTimePass(std::chrono::milliseconds(300));

    EXPECT_EQ(idsOf(school->slots()), QStringList{local.id});
    EXPECT_EQ(school->school().name, QStringLiteral("Local"));
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(afterDispose, 0);
}
