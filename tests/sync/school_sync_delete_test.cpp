#include "firestore_relay.h"
#include "sync_fixture.h"

#include "await_task.h"

namespace {

struct OfflineDeleteCase
{
    const char *name;
    // The program is closed while offline and started again once the connection is back.
    bool restartBeforeReconnecting;
    // Another machine of the same account edits the slot before the delete gets through (while
    // this one is closed).
    bool changedElsewhere;
};

void PrintTo(const OfflineDeleteCase &row, std::ostream *out) { *out << row.name; }

class OfflineDeleteTest : public SyncFixture, public ::testing::WithParamInterface<OfflineDeleteCase>
{
};

} // namespace

// Signed in but offline, the user deletes a slot. Once the connection is back the delete reaches
// the cloud by itself, and no later start brings the slot back; unless another machine changed the
// slot meanwhile: then its version comes back here, and the user is told.
TEST_P(OfflineDeleteTest, ReachesTheCloudWhenTheConnectionIsBack)
{
    const TimetableSlot a = slotNamed(QStringLiteral("A"), 30);
    const TimetableSlot b = slotNamed(QStringLiteral("B"), 60);
    seedCloud({a, b});
    FirestoreRelay relay(stack.messenger());
    const Firestore viaRelay(relay.messenger(), stack.appName());
    std::shared_ptr<SchoolProvider> school = makeSchool({}, {}, viaRelay);
    school->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] {
        return school->activeSlotId() == a.id && !SchoolProviderProbe::cloudWritesUnderWay(*school);
    }));

    relay.failWrites();
    awaitTask(school->deleteSlot(a.id));
    ASSERT_TRUE(waitUntil([&] { return relay.failedWrites() >= 1; }));
    ASSERT_TRUE(cloudSlot(a.id));

    if (GetParam().restartBeforeReconnecting) {
        school->dispose();
        ASSERT_TRUE(waitUntil([&] { return !SchoolProviderProbe::cloudWritesUnderWay(*school); }));
    }
    // Once this machine has stopped trying: its writes to the dead port turn every call away.
    if (GetParam().changedElsewhere) {
        Machine two = otherMachine();
        const auto elsewhere = restart(*two.stack);
        elsewhere->setAccountProvider(two.account);
        ASSERT_TRUE(waitUntil([&] {
            return elsewhere->activeSlotId() == a.id && !SchoolProviderProbe::cloudWritesUnderWay(*elsewhere);
        }));
        awaitTask(elsewhere->updateSchool(School{.name = QStringLiteral("Changed elsewhere")}));
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<TimetableSlot> inCloud = cloudSlot(a.id);
            return inCloud && inCloud->school.name == QStringLiteral("Changed elsewhere") &&
                   !SchoolProviderProbe::cloudWritesUnderWay(*elsewhere);
        }));
        elsewhere->dispose();
    }
    if (GetParam().restartBeforeReconnecting) {
        relay.restoreWrites();
        school = restart(stack, viaRelay);
        school->setAccountProvider(account);
    } else {
        relay.restoreWrites();
    }

    if (GetParam().changedElsewhere) {
        ASSERT_TRUE(waitUntil([&] {
            return slotWithId(school->slots(), a.id) && !SchoolProviderProbe::cloudWritesUnderWay(*school);
        }));
        EXPECT_EQ(slotWithId(school->slots(), a.id)->school.name, QStringLiteral("Changed elsewhere"));
        EXPECT_EQ(cloudSlot(a.id)->school.name, QStringLiteral("Changed elsewhere"));
        EXPECT_EQ(notices, QStringList{QStringLiteral("“A” was changed on another computer after you deleted it "
                                                      "here; that version is kept.")});
        return;
    }
    ASSERT_TRUE(waitUntil([&] { return !cloudSlot(a.id) && !SchoolProviderProbe::cloudWritesUnderWay(*school); }));
    EXPECT_EQ(idsOf(school->slots()), QStringList{b.id});
    school->dispose();
    const auto again = restart(stack);
    int synced = 0;
    again->addListener([&] { ++synced; });
    again->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] { return synced >= 1 && !SchoolProviderProbe::cloudWritesUnderWay(*again); }));
    EXPECT_EQ(idsOf(again->slots()), QStringList{b.id});
    EXPECT_EQ(idsOf(cloudSlots()), QStringList{b.id});
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Deletes, OfflineDeleteTest,
                         ::testing::Values(OfflineDeleteCase{"RetriedWhenTheConnectionIsBack", false, false},
                                           OfflineDeleteCase{"SentAfterARestart", true, false},
                                           OfflineDeleteCase{"ChangedElsewhereComesBackAndIsTold", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });
