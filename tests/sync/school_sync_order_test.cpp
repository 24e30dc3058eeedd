#include "../storage/catch_error.h"
#include "../storage/file_size_limit.h"
#include "firestore_relay.h"
#include "sync_fixture.h"

#include <key_value_store.h>

#include <condition_variable>
#include <mutex>
#include <optional>

#include "await_task.h"

namespace {

const QString slotsKey = QStringLiteral("slots");

// A holder over the store file as the next start makes it, with the kept sign-in: once it has
// synchronised with the cloud and its uploads are done.
std::shared_ptr<SchoolProvider> restarted(const QString &storePath, FirebaseService cloud,
                                          const std::shared_ptr<AccountProvider> &account,
                                          std::chrono::milliseconds syncDelay)
{
    const auto after = SchoolProvider::create(std::make_shared<KeyValueStore>(storePath), std::move(cloud),
                                              SchoolProviderSettings{.syncDelay = syncDelay});
    awaitTask(after->loadData());
    // The holder keeps its listener: the count lives as long as it.
    const auto notifications = std::make_shared<int>(0);
    after->addListener([notifications] { ++*notifications; });
    after->setAccountProvider(account);
    EXPECT_TRUE(waitUntil([&] { return *notifications >= 1; }));
    EXPECT_TRUE(waitUntil([&] { return !SchoolProviderProbe::cloudWritesUnderWay(*after); }));
    return after;
}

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
    const auto after = kept(restarted(stack.store()->filePath(), FirebaseService(stack.firestore()), account, syncDelay));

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
    const auto third = kept(SchoolProvider::create(std::make_shared<KeyValueStore>(stack.store()->filePath()),
                                              FirebaseService(stack.firestore()),
                                              SchoolProviderSettings{.syncDelay = syncDelay}));
    awaitTask(third->loadData());
    third->setAccountProvider(account);
    EXPECT_TRUE(waitUntil([&] { return third->school().name == QStringLiteral("Edited on another machine"); }));
}

TEST_F(SyncFixture, ASlotMarkedWhileAnEarlierSaveIsWrittenKeepsItsMarkWhenItsOwnWriteFails)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 30);
    seedCloud({a});
    FirestoreRelay relay(stack.messenger());
    const auto before = makeSchool({}, {}, Firestore(relay.messenger(), stack.appName()));
    before->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] { return before->activeSlotId() == a.id; }));
    ASSERT_TRUE(waitUntil([&] { return !SchoolProviderProbe::cloudWritesUnderWay(*before); }));
    // No upload is confirmed from here on: the new slot exists only in the local file.
    relay.failWrites();

    // The writing thread is held until everything below is queued, so that the writes take these
    // turns: the new slot's save succeeds; the edit's save, the first that marks the new slot as
    // unconfirmed, meets a disk that refuses it; then the disk takes writes again.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::optional<FileSizeLimit> refusing;
    QCoro::Task<> held = stack.store()->runInTurn([&] {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
    });
    QCoro::Task<std::optional<QString>> created = before->createSlot(QStringLiteral("New"));
    const QString newId = before->activeSlotId().value_or(QString());
    QCoro::Task<> refuse = stack.store()->runInTurn([&] { refusing.emplace(1); });
    QCoro::Task<Caught> edit = catchError(before->updateSchool(School{.name = QStringLiteral("First edit")}));
    QCoro::Task<> allow = stack.store()->runInTurn([&] { refusing.reset(); });
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    awaitTask(std::move(held));
    EXPECT_EQ(awaitTask(std::move(created)), std::nullopt);
    awaitTask(std::move(refuse));
    EXPECT_TRUE(awaitTask(std::move(edit)).error) << "the disk refused the edit's save";
    awaitTask(std::move(allow));
    awaitTask(before->updateSchool(School{.name = QStringLiteral("Second edit")}));
    before->dispose();

    // The next start, with the service back: the slot the cloud never confirmed is kept and goes up.
    const auto after = kept(restarted(stack.store()->filePath(), FirebaseService(stack.firestore()), account, syncDelay));

    // Its synchronisation may end after the first notification: the upload is what shows it.
    QList<TimetableSlot> inCloud;
    EXPECT_TRUE(waitUntil([&] {
        inCloud = cloudSlots();
        return idsOf(inCloud) == (QStringList{newId, a.id});
    })) << "in the cloud: " << idsOf(inCloud).join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(inCloud.size(), 2);
    EXPECT_EQ(inCloud.first().school.name, QStringLiteral("Second edit"));
    EXPECT_EQ(idsOf(after->slots()), (QStringList{newId, a.id}));
    EXPECT_EQ(after->slots().first().school.name, QStringLiteral("Second edit"));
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
    const auto after = kept(SchoolProvider::create(std::make_shared<KeyValueStore>(stack.store()->filePath()),
                                              FirebaseService(stack.firestore()),
                                              SchoolProviderSettings{.syncDelay = syncDelay}));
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
