#include "firestore_relay.h"
#include "sync_fixture.h"

#include "await_task.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString upload = QStringLiteral("DocumentReference#set");

QList<TimetableSlot> slotsNamed(int count)
{
    QList<TimetableSlot> slots;
    for (int i = 0; i < count; ++i)
        slots << SyncFixture::slotNamed(QStringLiteral("Slot %1").arg(i + 1), 10 * (i + 1));
    return slots;
}

bool hasSubject(const TimetableSlot &slot, const QString &name)
{
    return std::any_of(slot.subjects.cbegin(), slot.subjects.cend(),
                       [&](const Subject &subject) { return subject.name == name; });
}

// Nothing was kept aside: no copy in the list, no file beside the data file, no message.
void expectNoCopyAnywhere(const SchoolProvider &school, const QList<TimetableSlot> &expected,
                          const CloudTestStack &machine, const QStringList &notices)
{
    QStringList ids = SyncFixture::idsOf(school.slots());
    QStringList expectedIds = SyncFixture::idsOf(expected);
    ids.sort();
    expectedIds.sort();
    EXPECT_EQ(ids, expectedIds);
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char('\n')).toStdString();
    const QDir kept(QFileInfo(machine.store()->filePath()).absolutePath() + QStringLiteral("/kept timetables"));
    EXPECT_TRUE(!kept.exists() || kept.isEmpty(QDir::Files));
}

struct LostAnswerCase
{
    const char *name;
    int slotCount;
    bool restartBeforeTheNextEdit;
};

void PrintTo(const LostAnswerCase &row, std::ostream *out) { *out << row.name; }

class LostAnswerTest : public SyncFixture, public ::testing::WithParamInterface<LostAnswerCase>
{
};

} // namespace

// The store took an upload, but its answer never came back. The next edit starts from the
// version the cloud has not confirmed; that version is this machine's own, so the edit goes up
// over it, with no copy and no message.
TEST_P(LostAnswerTest, NextEditGoesUpOverThisMachinesOwnUnconfirmedVersion)
{
    const LostAnswerCase &row = GetParam();
    // No retry comes between the lost answer and the next edit.
    cloudRetryFirst = std::chrono::minutes(1);
    const QList<TimetableSlot> inCloud = slotsNamed(row.slotCount);
    const TimetableSlot &a = inCloud.first();
    seedCloud(inCloud);
    FirestoreRelay relay(stack.messenger());
    const Firestore relayed(relay.messenger(), stack.appName());
    const auto first = makeSchool({}, {}, relayed);
    first->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] { return first->activeSlotId() == a.id && !SchoolProviderProbe::cloudWritesUnderWay(*first); }));

    relay.loseAnswers(upload);
    awaitTask(first->updateSchool(School{.name = QStringLiteral("First edit")}));
    ASSERT_TRUE(waitUntil([&] { return relay.lostAnswers() == 1 && !SchoolProviderProbe::cloudWritesUnderWay(*first); }));
    ASSERT_EQ(cloudSlot(a.id)->school.name, QStringLiteral("First edit")) << "the store took the upload";

    std::shared_ptr<SchoolProvider> school = first;
    int synced = 0;
    if (row.restartBeforeTheNextEdit) {
        first->dispose();
        // The next edit comes before the synchronisation of the new start.
        syncDelay = std::chrono::milliseconds(1500);
        school = restart(stack, relayed);
        school->addListener([&] { ++synced; });
        school->setAccountProvider(account);
    }
    awaitTask(school->addSubject(QStringLiteral("Second edit"), 2, 0));
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<TimetableSlot> now = cloudSlot(a.id);
        return now && hasSubject(*now, QStringLiteral("Second edit")) &&
               (!row.restartBeforeTheNextEdit || synced >= 1) && !SchoolProviderProbe::cloudWritesUnderWay(*school);
    }));

    expectNoCopyAnywhere(*school, inCloud, stack, notices);
    EXPECT_EQ(school->activeSlotId(), a.id);
    EXPECT_EQ(school->school().name, QStringLiteral("First edit"));
    ASSERT_TRUE(school->activeSlot());
    EXPECT_TRUE(hasSubject(*school->activeSlot(), QStringLiteral("Second edit")));
    EXPECT_EQ(cloudSlot(a.id), school->activeSlot());
}

INSTANTIATE_TEST_SUITE_P(Uploads, LostAnswerTest,
                         ::testing::Values(LostAnswerCase{"EditAgain", 1, false},
                                           LostAnswerCase{"EditAgainWithFiveSlots", 5, false},
                                           LostAnswerCase{"EditAgainAfterARestart", 1, true}),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// When the edits of a start whose data file holds no record of the cloud's documents are made.
enum class FirstEdits
{
    BeforeTheSync,
    WhileTheSyncReads,
    WhileOffline,
};

struct FirstSyncCase
{
    const char *name;
    int slotCount;
    FirstEdits edits;
};

void PrintTo(const FirstSyncCase &row, std::ostream *out) { *out << row.name; }

class DataFileWithoutCloudRecordsTest : public SyncFixture, public ::testing::WithParamInterface<FirstSyncCase>
{
};

} // namespace

// A data file of an earlier version knows the slots but nothing of their cloud documents, which
// hold what the earlier version last uploaded. Edits made before the first synchronisation has
// settled go up over those documents, with no copy and no message.
TEST_P(DataFileWithoutCloudRecordsTest, EditsBeforeTheFirstSyncGoUpWithoutACopy)
{
    const FirstSyncCase &row = GetParam();
    const QList<TimetableSlot> slots = slotsNamed(row.slotCount);
    const TimetableSlot &a = slots.first();
    seedCloud(slots);
    FirestoreRelay relay(stack.messenger());
    if (row.edits == FirstEdits::BeforeTheSync)
        syncDelay = std::chrono::milliseconds(1500);
    const auto school = makeSchool(slots, a.id, Firestore(relay.messenger(), stack.appName()));
    ASSERT_FALSE(stack.reopenStore().getString(QStringLiteral("cloudSlots")).has_value());
    int synced = 0;
    school->addListener([&] { ++synced; });

    const auto edit = [&] {
        awaitTask(school->updateSchool(School{.name = QStringLiteral("Edited")}));
        awaitTask(school->addSubject(QStringLiteral("Art"), 2, 0));
        awaitTask(school->addSubject(QStringLiteral("Music"), 2, 0));
    };
    switch (row.edits) {
    case FirstEdits::BeforeTheSync:
        school->setAccountProvider(account);
        edit();
        break;
    case FirstEdits::WhileTheSyncReads:
        relay.holdAnswers(QStringLiteral("Query#get"));
        school->setAccountProvider(account);
        ASSERT_TRUE(waitUntil([&] { return relay.heldAnswers() == 1; }));
        edit();
        relay.releaseAnswers();
        break;
    case FirstEdits::WhileOffline:
        relay.goOffline();
        school->setAccountProvider(account);
        edit();
        ASSERT_TRUE(waitUntil([&] { return relay.offlineCalls() >= 2 && synced >= 1; }));
        relay.goOnline();
        break;
    }
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<TimetableSlot> now = cloudSlot(a.id);
        return synced >= 1 && now && now->school.name == QStringLiteral("Edited") &&
               hasSubject(*now, QStringLiteral("Music")) && !SchoolProviderProbe::cloudWritesUnderWay(*school);
    }));

    expectNoCopyAnywhere(*school, slots, stack, notices);
    EXPECT_EQ(school->activeSlotId(), a.id);
    EXPECT_EQ(school->school().name, QStringLiteral("Edited"));
    EXPECT_EQ(school->subjects().size(), 3);
    EXPECT_EQ(cloudSlot(a.id), school->activeSlot());
    EXPECT_EQ(cloudSlots().size(), row.slotCount);
}

INSTANTIATE_TEST_SUITE_P(
    FirstStart, DataFileWithoutCloudRecordsTest,
    ::testing::Values(FirstSyncCase{"EditBeforeTheSync", 1, FirstEdits::BeforeTheSync},
                      FirstSyncCase{"EditBeforeTheSyncWithFiveSlots", 5, FirstEdits::BeforeTheSync},
                      FirstSyncCase{"QuickEditsWhileTheSyncReads", 1, FirstEdits::WhileTheSyncReads},
                      FirstSyncCase{"EditsWhileOfflineAtStart", 5, FirstEdits::WhileOffline}),
    [](const auto &info) { return std::string(info.param.name); });
