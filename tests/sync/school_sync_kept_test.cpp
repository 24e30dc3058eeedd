#include "firestore_relay.h"
#include "sync_fixture.h"

#include "await_task.h"

// A's unsent edit is set aside while B is signed in on the same machine. It is stored apart from
// the list that B's saves write, so a restart during B's session keeps it, and it comes back,
// edit and all, when A signs in again.
TEST_F(SyncFixture, SlotSetAsideForAnotherUserSurvivesARestartDuringTheirSession)
{
    const QString otherEmail = signUpAnotherUser().email;
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 30);
    FirestoreRelay relay(stack.messenger());
    const auto school = withUnsentEdit(relay, a, QStringLiteral("A's unsent edit"));
    ASSERT_FALSE(HasFailure());

    switchUser(*school, otherEmail);
    ASSERT_FALSE(idsOf(school->slots()).contains(a.id));
    relay.restoreWrites();
    awaitTask(school->updateSchool(School{.name = QStringLiteral("B's school")}));
    ASSERT_TRUE(waitUntil([&] { return !SchoolProviderProbe::cloudWritesUnderWay(*school); }));
    school->dispose();

    const auto restarted = restart(stack);
    EXPECT_FALSE(idsOf(restarted->slots()).contains(a.id));
    switchUser(*restarted, email);

    EXPECT_TRUE(waitUntil([&] {
        const std::optional<TimetableSlot> inCloud = cloudSlot(a.id);
        return inCloud && inCloud->school.name == QStringLiteral("A's unsent edit");
    }));
    const QList<TimetableSlot> slots = restarted->slots();
    const auto kept = std::find_if(slots.cbegin(), slots.cend(), [&](const TimetableSlot &slot) { return slot.id == a.id; });
    ASSERT_NE(kept, slots.cend());
    EXPECT_EQ(kept->school.name, QStringLiteral("A's unsent edit"));
}

// A slot made here whose upload the cloud confirms while the synchronisation's list is on its
// way: the list was read before the upload and lacks the slot, which stays all the same.
TEST_F(SyncFixture, SlotConfirmedWhileTheCloudListWasOnItsWayStaysThoughTheListLacksIt)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 30);
    FirestoreRelay relay(stack.messenger());
    const auto school = restartedWithSyncAhead(relay, a);
    ASSERT_EQ(awaitTask(school->createSlot(QStringLiteral("New"))), std::nullopt);
    const QString fresh = *school->activeSlotId();
    awaitTask(school->updateSchool(School{.name = QStringLiteral("New, edited")}));
    ASSERT_TRUE(answerTakenAfterTheUploadWasConfirmed(relay, *school));
    ASSERT_TRUE(cloudSlot(fresh).has_value());

    EXPECT_EQ(idsOf(school->slots()), (QStringList{fresh, a.id}));
    EXPECT_EQ(school->activeSlotId(), fresh);
    EXPECT_EQ(school->school().name, QStringLiteral("New, edited"));
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<QString> stored = stack.reopenStore().getString(QStringLiteral("slots"));
        return stored && idsOf(TimetableSlot::listFromJson(*stored)) == QStringList({fresh, a.id});
    }));
}
