#include "firestore_relay.h"
#include "sync_fixture.h"

#include <key_value_store.h>

#include "await_task.h"

namespace {

const QString slotsKey = QStringLiteral("slots");

TEST_F(SyncFixture, CloudKeepsTheLastVersionOfEveryEditAndNoDeletedSlot)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 1);
    const auto school = syncedWithCloud({a});
    ASSERT_EQ(school->activeSlotId(), a.id);

    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        for (int edit = 1; edit <= 16; ++edit)
            awaitTask(school->updateSchool(School{.name = QStringLiteral("A %1.%2").arg(round).arg(edit)}));
        awaitTask(school->createSlot(QStringLiteral("Short-lived %1").arg(round)));
        const QString shortLived = *school->activeSlotId();
        awaitTask(school->updateSchool(School{.name = QStringLiteral("Short-lived %1").arg(round)}));
        awaitTask(school->deleteSlot(shortLived));
        ASSERT_EQ(school->activeSlotId(), a.id);

        ASSERT_TRUE(waitUntil([&] { return !SchoolProviderProbe::cloudWritesUnderWay(*school); }));
        const QList<TimetableSlot> inCloud = cloudSlots();
        ASSERT_EQ(idsOf(inCloud), QStringList{a.id});
        EXPECT_EQ(inCloud.first(), *school->activeSlot());
        EXPECT_EQ(inCloud.first().school.name, QStringLiteral("A %1.16").arg(round));
    }
}

TEST_F(SyncFixture, EditWhoseUploadFailedSurvivesARestartAndReachesTheCloud)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 30);
    const TimetableSlot b = slotNamed(QStringLiteral("B"), 60);
    seedCloud({a, b});
    FirestoreRelay relay(stack.messenger());
    const auto before = makeSchool({}, {}, Firestore(relay.messenger(), stack.appName()));
    before->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] { return before->activeSlotId() == a.id; }));

    // The service is gone for this edit's upload.
    relay.failWrites();
    awaitTask(before->updateSchool(School{.name = QStringLiteral("Edited offline")}));
    ASSERT_TRUE(waitUntil([&] { return relay.failedWrites() == 1; }));
    before->dispose();

    // The next start: the same store file, the kept sign-in, and the service back.
    const auto store = std::make_shared<KeyValueStore>(stack.store()->filePath());
    const auto after = SchoolProvider::create(store, FirebaseService(stack.firestore()),
                                              SchoolProviderSettings{.syncDelay = syncDelay});
    awaitTask(after->loadData());
    int afterNotifications = 0;
    after->addListener([&] { ++afterNotifications; });
    after->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] { return afterNotifications >= 1; }));
    ASSERT_TRUE(waitUntil([&] { return !SchoolProviderProbe::cloudWritesUnderWay(*after); }));

    EXPECT_EQ(idsOf(after->slots()), (QStringList{a.id, b.id}));
    EXPECT_EQ(after->activeSlotId(), a.id);
    EXPECT_EQ(after->school().name, QStringLiteral("Edited offline"));
    const QList<TimetableSlot> inCloud = cloudSlots();
    ASSERT_EQ(idsOf(inCloud), (QStringList{a.id, b.id}));
    EXPECT_EQ(inCloud.first().school.name, QStringLiteral("Edited offline"));

    // Once the cloud has confirmed it, the next sync is the plain one again: the cloud list wins.
    TimetableSlot fromElsewhere = inCloud.first();
    fromElsewhere.school.name = QStringLiteral("Edited on another machine");
    fromElsewhere.updatedAt = QDateTime::currentDateTime();
    seedCloud({fromElsewhere});
    const auto third = SchoolProvider::create(std::make_shared<KeyValueStore>(stack.store()->filePath()),
                                              FirebaseService(stack.firestore()),
                                              SchoolProviderSettings{.syncDelay = syncDelay});
    awaitTask(third->loadData());
    third->setAccountProvider(account);
    EXPECT_TRUE(waitUntil([&] { return third->school().name == QStringLiteral("Edited on another machine"); }));
}

TEST_F(SyncFixture, SlotWhoseUploadFailedIsAddedWhenTheCloudLacksIt)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 30);
    const TimetableSlot local = slotNamed(QStringLiteral("Local only"), 10);
    seedCloud({a});
    FirestoreRelay relay(stack.messenger());
    relay.failWrites();
    // A holder that knows the user but has not synchronised yet: its save's upload fails.
    syncDelay = std::chrono::minutes(1);
    const auto school = makeSchool({local}, local.id, Firestore(relay.messenger(), stack.appName()));
    school->setAccountProvider(account);
    awaitTask(school->updateSchool(School{.name = QStringLiteral("Local only, edited")}));
    ASSERT_TRUE(waitUntil([&] { return relay.failedWrites() == 1; }));
    school->dispose();

    syncDelay = std::chrono::milliseconds(50);
    const auto after = SchoolProvider::create(std::make_shared<KeyValueStore>(stack.store()->filePath()),
                                              FirebaseService(stack.firestore()),
                                              SchoolProviderSettings{.syncDelay = syncDelay});
    awaitTask(after->loadData());
    after->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] { return after->slots().size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return !SchoolProviderProbe::cloudWritesUnderWay(*after); }));

    // Newest first, as the cloud list is.
    EXPECT_EQ(idsOf(after->slots()), (QStringList{local.id, a.id}));
    EXPECT_EQ(after->activeSlotId(), local.id);
    EXPECT_EQ(after->school().name, QStringLiteral("Local only, edited"));
    EXPECT_EQ(idsOf(cloudSlots()), (QStringList{local.id, a.id}));
    EXPECT_EQ(idsOf(TimetableSlot::listFromJson(*KeyValueStore(stack.store()->filePath()).getString(slotsKey))),
              (QStringList{local.id, a.id}));
}

} // namespace
