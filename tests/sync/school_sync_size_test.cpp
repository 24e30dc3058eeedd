#include "firestore_relay.h"
#include "sync_fixture.h"

#include "await_task.h"

#include <platform_exception.h>

namespace {

// A school whose name alone makes the slot's document larger than the cloud takes.
School oversizedSchool(const QString &tag)
{
    return School{.name = tag + QString(SchoolProvider::maxCloudDocumentBytes, QLatin1Char('x'))};
}

const QString tooLarge = QStringLiteral("A is too large to keep in your cloud account; it is kept on this computer.");

} // namespace

TEST_F(SyncFixture, SlotTooLargeForTheCloudIsKeptHereToldOnceAndNotSentAgain)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 30);
    FirestoreRelay relay(stack.messenger());
    seedCloud({a});
    const auto school = makeSchool({}, {}, Firestore(relay.messenger(), stack.appName()));
    school->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] { return school->activeSlotId() == a.id; }));
    EXPECT_FALSE(school->isKeptOffCloud(a.id));

    const int sentBefore = relay.writesSent();
    awaitTask(school->updateSchool(oversizedSchool(QStringLiteral("first "))));
    ASSERT_TRUE(waitUntil([&] { return !notices.isEmpty(); }));
    awaitTask(school->updateSchool(oversizedSchool(QStringLiteral("second "))));
    ASSERT_TRUE(waitUntil([&] { return !SchoolProviderProbe::cloudWritesUnderWay(*school); }));

    EXPECT_EQ(notices, QStringList{tooLarge});
    EXPECT_TRUE(school->isKeptOffCloud(a.id));
    // Checked before sending: nothing went to the store.
    EXPECT_EQ(relay.writesSent(), sentBefore);
    EXPECT_EQ(cloudSlot(a.id)->school.name, QStringLiteral("A"));
    school->dispose();

    // The next start neither sends that version again nor tells again; the slot stays as it is.
    FirestoreRelay nextRelay(stack.messenger());
    const auto again = restart(stack, Firestore(nextRelay.messenger(), stack.appName()));
    int synced = 0;
    again->addListener([&] { ++synced; });
    again->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] { return synced >= 1 && !SchoolProviderProbe::cloudWritesUnderWay(*again); }));
    EXPECT_EQ(nextRelay.writesSent(), 0);
    EXPECT_EQ(notices.size(), 1);
    EXPECT_TRUE(again->isKeptOffCloud(a.id));
    EXPECT_TRUE(again->school().name.startsWith(QStringLiteral("second ")));

    // Another machine changes the slot meanwhile; once this one's version fits again, it does
    // not replace that work.
    TimetableSlot elsewhere = *cloudSlot(a.id);
    elsewhere.school.name = QStringLiteral("Changed on another machine");
    elsewhere.updatedAt = QDateTime::currentDateTime();
    seedCloud({elsewhere});
    awaitTask(again->updateSchool(School{.name = QStringLiteral("Small again")}));
    ASSERT_TRUE(waitUntil([&] { return cloudSlots().size() == 2 && !SchoolProviderProbe::cloudWritesUnderWay(*again); }));
    EXPECT_EQ(cloudSlot(a.id)->school.name, QStringLiteral("Changed on another machine"));
    EXPECT_FALSE(again->isKeptOffCloud(a.id));
    bool keptBeside = false;
    for (const TimetableSlot &slot : cloudSlots())
        keptBeside = keptBeside || (slot.id != a.id && slot.school.name == QStringLiteral("Small again"));
    EXPECT_TRUE(keptBeside);
}

TEST_F(SyncFixture, SizeCountedBeforeSendingMatchesTheStoresLimit)
{
    // The store refuses a document one byte over the limit and takes one at it; the count made
    // before sending must agree, or a slot would be refused silently or kept off for nothing.
    TimetableSlot slot = slotNamed(QStringLiteral("Edge"), 1);
    slot.school.name.clear();
    const qint64 empty = FirebaseService::slotDocumentSize(uid, slot);
    // The name sits inside the school's JSON text, one byte per ASCII character.
    slot.school.name = QString(SchoolProvider::maxCloudDocumentBytes - empty, QLatin1Char('y'));
    ASSERT_EQ(FirebaseService::slotDocumentSize(uid, slot), SchoolProvider::maxCloudDocumentBytes);
    EXPECT_NO_THROW(awaitTask(cloud.saveSlot(uid, slot)));
    slot.school.name += QLatin1Char('y');
    ASSERT_EQ(FirebaseService::slotDocumentSize(uid, slot), SchoolProvider::maxCloudDocumentBytes + 1);
    try {
        awaitTask(cloud.saveSlot(uid, slot));
        ADD_FAILURE() << "the store took a document over its limit";
    } catch (const PlatformException &error) {
        EXPECT_EQ(error.code(), QStringLiteral("invalid-argument"));
    }
}
