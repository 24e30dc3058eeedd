/*
 * Tests how a school holder synchronises its saved timetable slots with the Firestore emulator
 * once the account provider reports a signed-in user. When the cloud has slots, the cloud list
 * replaces the local one. When it has none, older per-user documents may be converted. Repeated
 * reports for one user schedule a single synchronisation, and edits and deletions reach the cloud
 * only while signed in. Each test builds a holder with makeSchool or syncedWithCloud, hands it the
 * account with setAccountProvider, and waits on the fixture's notifications counter, because
 * synchronisation, uploads and store writes all finish asynchronously. Pauses with letTimePass are
 * used only where the check is that nothing more happens.
 */
#include "sync_fixture.h"

#include "await_task.h"
#include "let_time_pass.h"

namespace {

// One row of CloudListTest; expectB says whether cloud slot B (otherwise A) should be the active
// slot after synchronising.
struct ActiveCase
{
    const char *name;
    bool localActiveIsCloudB; // else the local active slot is found in neither list
    bool expectB;
};

// gtest picks this overload up by argument-dependent lookup, so a failing row is printed by its
// name instead of as raw bytes.
void PrintTo(const ActiveCase &row, std::ostream *out) { *out << row.name; }

class CloudListTest : public SyncFixture, public ::testing::WithParamInterface<ActiveCase>
{
};

} // namespace

// The cloud gets B (30 minutes old) and then A (1 minute old), so the resulting order A, B proves
// the list is sorted newest first, not kept in insertion order; localOnly must vanish.
TEST_P(CloudListTest, CloudSlotsReplaceTheLocalListNewestFirst)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 1);
    const TimetableSlot b = slotNamed(QStringLiteral("B"), 30);
    seedCloud({b, a});
    // Same id as b but a different school name, so the check of school().name shows that the cloud
    // copy's content wins over the local one.
    TimetableSlot localB = b;
    localB.school.name = QStringLiteral("B as this machine last saw it");
    const TimetableSlot localOnly = slotNamed(QStringLiteral("Local"), 5);
    const TimetableSlot &active = GetParam().localActiveIsCloudB ? localB : localOnly;
    const auto school = makeSchool({localOnly, localB}, active.id);

    school->setAccountProvider(account);
    // The synchronisation runs after syncDelay (50 ms by default) and notifies once done, so the
    // first notification marks the moment to check.
    ASSERT_TRUE(waitUntil([&] { return notifications >= 1; }));

    // An active id found in the cloud list is kept; otherwise the newest cloud slot, A, becomes
    // active.
    const TimetableSlot &expected = GetParam().expectB ? b : a;
    EXPECT_EQ(idsOf(school->slots()), (QStringList{a.id, b.id}));
    EXPECT_EQ(school->activeSlotId(), expected.id);
    EXPECT_EQ(school->school().name, expected.school.name);
    EXPECT_EQ(school->subjects(), expected.subjects);
    // The file is written by the store's own thread: what it holds is waited for.
    ASSERT_TRUE(waitUntil([&] {
        const KeyValueStore stored = stack.reopenStore();
        return stored.getString(QStringLiteral("activeSlotId")) == expected.id &&
               idsOf(TimetableSlot::listFromJson(stored.getString(QStringLiteral("slots")).value_or(QString()))) ==
                   QStringList({a.id, b.id});
    }));
}

// The lambda names each instance after its row, e.g.
// ActiveSlot/CloudListTest.CloudSlotsReplaceTheLocalListNewestFirst/KeptWhenInTheCloud.
INSTANTIATE_TEST_SUITE_P(ActiveSlot, CloudListTest,
                         ::testing::Values(ActiveCase{"KeptWhenInTheCloud", true, true},
                                           ActiveCase{"NewestWhenNotInTheCloud", false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Slots made 1 to 6 minutes ago, so six.first() is the newest and becomes active; the sync takes
// all six even though creation is limited to five.
TEST_F(SyncFixture, MoreThanFiveCloudSlotsAreAllTakenAndBlockCreation)
{
    QList<TimetableSlot> six;
    for (int i = 0; i < 6; ++i)
        six << slotNamed(QStringLiteral("Slot %1").arg(i), i + 1);

    const auto school = syncedWithCloud(six);

    EXPECT_EQ(idsOf(school->slots()), idsOf(six));
    EXPECT_EQ(school->activeSlotId(), six.first().id);
    EXPECT_FALSE(school->canCreateSlot());
    // createSlot yields the refusal message instead of adding a slot, and the count stays at six.
    EXPECT_EQ(awaitTask(school->createSlot(QStringLiteral("Seventh"))),
              QStringLiteral("You can only save 5 timetables within one year. Delete an existing one first."));
    EXPECT_EQ(school->slots().size(), 6);
}

namespace {

// One row of EmptyCloudTest; converts says whether a single slot should be built from the older
// documents.
struct EmptyCloudCase
{
    const char *name;
    const char *olderSchoolName; // nullptr: no older documents
    bool converts;
};

void PrintTo(const EmptyCloudCase &row, std::ostream *out) { *out << row.name; }

class EmptyCloudTest : public SyncFixture, public ::testing::WithParamInterface<EmptyCloudCase>
{
};

} // namespace

// The cloud holds no slots in any row, so only the older documents, when present and named, can
// supply the slot.
TEST_P(EmptyCloudTest, OlderDocumentsOfANamedSchoolBecomeTheOneSlot)
{
    const EmptyCloudCase &row = GetParam();
    if (row.olderSchoolName)
        seedOlderDocuments(QString::fromUtf8(row.olderSchoolName));
    const TimetableSlot local = slotNamed(QStringLiteral("Local"), 5);
    const auto school = makeSchool({local}, local.id);
    // Removing activeSlotId after loading means the wait below passes only once the holder writes
    // the working copy again after synchronising.
    awaitTask(stack.store()->remove(QStringLiteral("activeSlotId")));

    school->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] { return notifications >= 1; }));
    // The working copy is stored again from the active slot in every case.
    ASSERT_TRUE(waitUntil([&] { return stack.reopenStore().getString(QStringLiteral("activeSlotId")).has_value(); }));

    const QList<TimetableSlot> inCloud = cloudSlots();
    // On conversion the one slot is new (its id differs from the local one), carries the older
    // school's name, timetableName and teacher, and is uploaded so the cloud holds exactly it;
    // otherwise the local slot stays and nothing is uploaded.
    if (row.converts) {
        ASSERT_EQ(school->slots().size(), 1);
        const TimetableSlot converted = school->slots().first();
        EXPECT_NE(converted.id, local.id);
        EXPECT_EQ(converted.name, QString::fromUtf8(row.olderSchoolName));
        EXPECT_EQ(school->activeSlotId(), converted.id);
        EXPECT_EQ(school->school().name, converted.name);
        EXPECT_EQ(school->school().timetableName, QStringLiteral("Autumn"));
        ASSERT_EQ(school->teachers().size(), 1);
        EXPECT_EQ(school->teachers().first().name, QStringLiteral("Ada"));
        EXPECT_EQ(idsOf(inCloud), QStringList{converted.id});
    } else {
        EXPECT_EQ(idsOf(school->slots()), QStringList{local.id});
        EXPECT_EQ(school->activeSlotId(), local.id);
        EXPECT_EQ(school->school().name, QStringLiteral("Local"));
        EXPECT_TRUE(inCloud.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Conversion, EmptyCloudTest,
                         ::testing::Values(EmptyCloudCase{"NoOlderDocuments", nullptr, false},
                                           EmptyCloudCase{"NamedOlderSchool", "Hill School", true},
                                           EmptyCloudCase{"UnnamedOlderSchool", "", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Three reports of the same user give one synchronisation; after a sign-out, a fresh sign-in
// reported twice gives exactly one more.
TEST_F(SyncFixture, SameUserReportedAgainSchedulesOneSyncUntilSignOut)
{
    const TimetableSlot local = slotNamed(QStringLiteral("Local"), 5);
    const auto school = makeSchool({local}, local.id);

    for (int i = 0; i < 3; ++i)
        school->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] { return notifications >= 1; }));
    // No second synchronisation follows: only a pause can show that.
    letTimePass(std::chrono::milliseconds(400));
    EXPECT_EQ(notifications, 1);

    awaitTask(stack.auth()->signOut());
    school->setAccountProvider(account);
    awaitTask(stack.auth()->signInWithEmailAndPassword(email, password));
    school->setAccountProvider(account);
    school->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] { return notifications >= 2; }));
    // As above: one synchronisation for the new sign-in.
    letTimePass(std::chrono::milliseconds(400));
    EXPECT_EQ(notifications, 2);
}

// A is newer than B, so A is active and is the slot the edit changes.
TEST_F(SyncFixture, SaveWhileSignedInUploadsTheActiveSlotAndDeletionRemovesIt)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 1);
    const TimetableSlot b = slotNamed(QStringLiteral("B"), 30);
    const auto school = syncedWithCloud({a, b});
    ASSERT_EQ(school->activeSlotId(), a.id);

    const int beforeEdit = notifications;
    awaitTask(school->updateSchool(School{.name = QStringLiteral("A renamed")}));
    // The edit notifies, and so does the end of its upload.
    ASSERT_TRUE(waitUntil([&] { return notifications >= beforeEdit + 2; }));
    const QList<TimetableSlot> afterSave = cloudSlots();
    ASSERT_EQ(idsOf(afterSave), (QStringList{a.id, b.id}));
    // The cloud list also comes back newest first, so first() is A.
    EXPECT_EQ(afterSave.first().school.name, QStringLiteral("A renamed"));

    awaitTask(school->deleteSlot(b.id));
    // Deletion reaches the cloud asynchronously, hence the wait rather than a direct check.
    EXPECT_TRUE(waitUntil([&] { return idsOf(cloudSlots()) == QStringList{a.id}; }));
}

// After sign-out is reported, edits and deletions stay local: the cloud keeps both slots and A's
// original name.
TEST_F(SyncFixture, SignedOutHolderNeitherUploadsNorDeletes)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 1);
    const TimetableSlot b = slotNamed(QStringLiteral("B"), 30);
    const auto school = syncedWithCloud({a, b});
    awaitTask(stack.auth()->signOut());
    school->setAccountProvider(account);

    awaitTask(school->updateSchool(School{.name = QStringLiteral("Offline edit")}));
    awaitTask(school->deleteSlot(b.id));
    // No upload or deletion may reach the cloud later either: only a pause can show that.
    letTimePass(std::chrono::milliseconds(500));

    const QList<TimetableSlot> inCloud = cloudSlots();
    EXPECT_EQ(idsOf(inCloud), (QStringList{a.id, b.id}));
    EXPECT_EQ(inCloud.first().school.name, QStringLiteral("A"));
}

// A 1500 ms delay keeps the timer pending across the sign-out, showing that the scheduled
// synchronisation still runs for the user who was reported when it was scheduled.
TEST_F(SyncFixture, SignOutBeforeTheTimerFiresStillSynchronisesThatUser)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 1);
    seedCloud({a});
    syncDelay = std::chrono::milliseconds(1500);
    const auto school = makeSchool({}, {});

    school->setAccountProvider(account);
    // lastSyncUid is set as soon as the user is reported, before the timer fires.
    EXPECT_EQ(school->lastSyncUid(), uid);
    awaitTask(stack.auth()->signOut());
    school->setAccountProvider(account);

    EXPECT_EQ(school->lastSyncUid(), std::nullopt);
    // No notification yet, so the synchronisation had not run when the sign-out was reported.
    EXPECT_EQ(notifications, 0);
    ASSERT_TRUE(waitUntil([&] { return notifications >= 1; }));
    EXPECT_EQ(idsOf(school->slots()), QStringList{a.id});
    EXPECT_EQ(school->activeSlotId(), a.id);
}
