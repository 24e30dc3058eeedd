#include "firestore_relay.h"
#include "sync_fixture.h"

#include "await_task.h"

namespace {

struct HeldEditCase
{
    const char *name;
    // What the other user does to the same slot in their own account.
    bool otherUserDeletes;
    // The slot changed in the first user's account meanwhile, on another machine.
    bool changedElsewhere;
};

void PrintTo(const HeldEditCase &row, std::ostream *out) { *out << row.name; }

class HeldEditTest : public SyncFixture, public ::testing::WithParamInterface<HeldEditCase>
{
};

} // namespace

// User A edits a slot offline and signs out; B, whose account holds a slot with the same id (put
// there by an earlier version of the program), signs in, edits or deletes it, and signs out. When
// A signs in again, after a restart, A's edit is back and goes up to A's account, or, where A's
// cloud version changed meanwhile, is kept beside it and said so.
TEST_P(HeldEditTest, ComesBackAndGoesUpWhenItsUserSignsInAgain)
{
    const OtherUser b = signUpAnotherUser();
    const TimetableSlot x = slotNamed(QStringLiteral("X"), 30);
    seedCloud({x});
    FirestoreRelay relay(stack.messenger());
    const Firestore viaRelay(relay.messenger(), stack.appName());
    const auto school = makeSchool({}, {}, viaRelay);
    school->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] {
        return school->activeSlotId() == x.id && !SchoolProviderProbe::cloudWritesUnderWay(*school);
    }));
    relay.failWrites();
    awaitTask(school->updateSchool(School{.name = QStringLiteral("A's held edit")}));
    ASSERT_TRUE(waitUntil([&] { return relay.failedWrites() >= 1; }));

    TimetableSlot inOtherAccount = x;
    inOtherAccount.school.name = QStringLiteral("B's copy");
    awaitTask(cloud.saveSlot(b.uid, inOtherAccount));
    switchUser(*school, b.email);
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<TimetableSlot> shown = slotWithId(school->slots(), x.id);
        return shown && shown->school.name == QStringLiteral("B's copy") &&
               !SchoolProviderProbe::cloudWritesUnderWay(*school);
    }));
    relay.restoreWrites();
    if (GetParam().otherUserDeletes) {
        awaitTask(school->deleteSlot(x.id));
        ASSERT_TRUE(waitUntil([&] { return !slotWithId(awaitTask(cloud.loadSlots(b.uid)), x.id); }));
    } else {
        awaitTask(school->switchSlot(x.id));
        awaitTask(school->updateSchool(School{.name = QStringLiteral("B's edit")}));
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<TimetableSlot> inCloud = slotWithId(awaitTask(cloud.loadSlots(b.uid)), x.id);
            return inCloud && inCloud->school.name == QStringLiteral("B's edit");
        }));
    }
    ASSERT_TRUE(waitUntil([&] { return !SchoolProviderProbe::cloudWritesUnderWay(*school); }));
    school->dispose();
    TimetableSlot elsewhere = x;
    elsewhere.school.name = QStringLiteral("Changed elsewhere");
    elsewhere.updatedAt = QDateTime::currentDateTime();
    if (GetParam().changedElsewhere)
        seedCloud({elsewhere});

    awaitTask(stack.auth()->signOut());
    awaitTask(stack.auth()->signInWithEmailAndPassword(email, password));
    const auto again = restart(stack, viaRelay);
    again->setAccountProvider(account);
    const auto heldEdit = [](const TimetableSlot &slot) { return slot.school.name == QStringLiteral("A's held edit"); };
    if (GetParam().changedElsewhere) {
        ASSERT_TRUE(waitUntil([&] {
            const QList<TimetableSlot> inCloud = cloudSlots();
            return inCloud.size() == 2 && std::any_of(inCloud.cbegin(), inCloud.cend(), heldEdit) &&
                   !SchoolProviderProbe::cloudWritesUnderWay(*again);
        }));
        EXPECT_EQ(cloudSlot(x.id)->school.name, QStringLiteral("Changed elsewhere"));
        EXPECT_EQ(slotWithId(again->slots(), x.id)->school.name, QStringLiteral("Changed elsewhere"));
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices.first().contains(QStringLiteral("“X” was changed on another computer")))
            << notices.first().toStdString();
    } else {
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<TimetableSlot> inCloud = cloudSlot(x.id);
            return inCloud && heldEdit(*inCloud) && !SchoolProviderProbe::cloudWritesUnderWay(*again);
        }));
        EXPECT_EQ(again->slots().size(), 1);
        EXPECT_EQ(again->school().name, QStringLiteral("A's held edit"));
        EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(std::any_of(again->slots().cbegin(), again->slots().cend(), heldEdit));
    // B's account keeps what B left there.
    const std::optional<TimetableSlot> inOtherCloud = slotWithId(awaitTask(cloud.loadSlots(b.uid)), x.id);
    if (GetParam().otherUserDeletes)
        EXPECT_FALSE(inOtherCloud);
    else
        EXPECT_EQ(inOtherCloud->school.name, QStringLiteral("B's edit"));
}

INSTANTIATE_TEST_SUITE_P(OtherUser, HeldEditTest,
                         ::testing::Values(HeldEditCase{"Edits", false, false}, HeldEditCase{"Deletes", true, false},
                                           HeldEditCase{"EditsWhileChangedElsewhere", false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

class SignedOutSlotTest : public SyncFixture, public ::testing::WithParamInterface<bool>
{
};

} // namespace

// A slot that has been in A's cloud is held aside from the moment B signs in, also from an edit B
// makes before B's synchronisation; a slot made while nobody was signed in goes with B, also
// after a restart.
TEST_P(SignedOutSlotTest, SyncedSlotOfOneUserIsNeverShownToOrSentIntoAnotherUsersAccount)
{
    const OtherUser b = signUpAnotherUser();
    const TimetableSlot x = slotNamed(QStringLiteral("X"), 30);
    const TimetableSlot y = slotNamed(QStringLiteral("Y"), 60);
    seedCloud({x});
    awaitTask(cloud.saveSlot(b.uid, y));
    syncDelay = std::chrono::milliseconds(1500);
    std::shared_ptr<SchoolProvider> school = makeSchool({}, {});
    school->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] {
        return school->activeSlotId() == x.id && !SchoolProviderProbe::cloudWritesUnderWay(*school);
    }));
    awaitTask(stack.auth()->signOut());
    school->setAccountProvider(account);
    ASSERT_EQ(awaitTask(school->createSlot(QStringLiteral("Made signed out"))), std::nullopt);
    const QString madeSignedOut = *school->activeSlotId();
    awaitTask(school->updateSchool(School{.name = QStringLiteral("Made signed out")}));
    awaitTask(school->switchSlot(x.id));
    // The program closed and started again while nobody was signed in.
    if (GetParam()) {
        school->dispose();
        school = restart(stack);
        school->addListener([this] { ++notifications; });
        school->setAccountProvider(account);
    }

    awaitTask(stack.auth()->signInWithEmailAndPassword(b.email, password));
    school->setAccountProvider(account);
    EXPECT_FALSE(slotWithId(school->slots(), x.id));
    EXPECT_NE(school->activeSlotId(), x.id);
    EXPECT_NE(school->school().name, QStringLiteral("X"));
    // Before B's synchronisation.
    awaitTask(school->updateSchool(School{.name = QStringLiteral("B's edit")}));
    ASSERT_TRUE(waitUntil([&] {
        return slotWithId(school->slots(), y.id) && !SchoolProviderProbe::cloudWritesUnderWay(*school);
    }));

    EXPECT_FALSE(slotWithId(school->slots(), x.id));
    const QList<TimetableSlot> inOtherCloud = awaitTask(cloud.loadSlots(b.uid));
    EXPECT_FALSE(slotWithId(inOtherCloud, x.id));
    for (const TimetableSlot &slot : inOtherCloud)
        EXPECT_NE(slot.subjects, x.subjects) << slot.name.toStdString();
    const std::optional<TimetableSlot> madeThenSent = slotWithId(inOtherCloud, madeSignedOut);
    ASSERT_TRUE(madeThenSent);
    EXPECT_EQ(madeThenSent->school.name, QStringLiteral("B's edit"));

    switchUser(*school, email);
    EXPECT_TRUE(slotWithId(school->slots(), x.id));
    EXPECT_FALSE(slotWithId(school->slots(), madeSignedOut));
    const int beforeSync = notifications;
    ASSERT_TRUE(waitUntil([&] {
        return notifications > beforeSync && !SchoolProviderProbe::cloudWritesUnderWay(*school);
    }));
    EXPECT_EQ(idsOf(school->slots()), QStringList{x.id});
    EXPECT_EQ(school->school().name, QStringLiteral("X"));
    EXPECT_EQ(idsOf(cloudSlots()), QStringList{x.id});
}

INSTANTIATE_TEST_SUITE_P(SignedOut, SignedOutSlotTest, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "AfterARestart" : "SameRun"); });

// A data file of the previous version kept held slots as one list, their owners in "cloudSlots".
TEST_F(SyncFixture, SlotHeldInTheOlderFormComesBackToItsUserAndGoesUp)
{
    TimetableSlot x = slotNamed(QStringLiteral("X"), 30);
    x.school.name = QStringLiteral("Held edit");
    awaitTask(stack.store()->setString(QStringLiteral("slots"), QStringLiteral("[]")));
    awaitTask(stack.store()->setString(QStringLiteral("heldCloudSlots"), TimetableSlot::listToJson({x})));
    awaitTask(stack.store()->setString(QStringLiteral("cloudSlots"),
                                       QStringLiteral(R"({"%1":{"uid":"%2","unconfirmed":true}})").arg(x.id, uid)));
    const auto school = makeSchool({}, {});
    EXPECT_TRUE(school->slots().isEmpty());
    school->setAccountProvider(account);
    EXPECT_EQ(idsOf(school->slots()), QStringList{x.id});
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<TimetableSlot> inCloud = cloudSlot(x.id);
        return inCloud && inCloud->school.name == QStringLiteral("Held edit") &&
               !SchoolProviderProbe::cloudWritesUnderWay(*school);
    }));
    EXPECT_EQ(school->school().name, QStringLiteral("Held edit"));
}
