#include "firestore_relay.h"
#include "sync_fixture.h"

#include "await_task.h"

#include <QUuid>

namespace {

// A slot document that another client wrote in a form this version cannot read.
struct UnreadableDocumentCase
{
    const char *name;
    const char *field;
    QVariant value; // null: the field is left out
};

void PrintTo(const UnreadableDocumentCase &row, std::ostream *out) { *out << row.name; }

class OnlyUnreadableCloudDocumentsTest : public SyncFixture, public ::testing::WithParamInterface<UnreadableDocumentCase>
{
};

bool holds(const QList<TimetableSlot> &slots, const QString &id)
{
    return std::any_of(slots.cbegin(), slots.cend(), [&](const TimetableSlot &slot) { return slot.id == id; });
}

} // namespace

// The account's only cloud document cannot be read here: the synchronisation finds no cloud
// list to take over, so the timetable made on this machine while signed out stays, and is still
// there after "New", an edit and a restart.
TEST_P(OnlyUnreadableCloudDocumentsTest, TimetableMadeWhileSignedOutIsKeptAtSignIn)
{
    QVariantMap fields = slotNamed(QStringLiteral("Elsewhere"), 10).toFirestore();
    const QString field = QString::fromUtf8(GetParam().field);
    if (GetParam().value.isNull())
        fields.remove(field);
    else
        fields.insert(field, GetParam().value);
    const QString unreadableId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    awaitTask(stack.firestore().doc(QStringLiteral("users/%1/slots/%2").arg(uid, unreadableId)).set(fields));
    ASSERT_TRUE(cloudSlots().isEmpty()) << "the document must be one this version cannot read";

    awaitTask(stack.auth()->signOut());
    FirestoreRelay relay(stack.messenger());
    const auto school = makeSchool({}, {}, Firestore(relay.messenger(), stack.appName()));
    school->setAccountProvider(account);
    awaitTask(school->updateSchool(School{.name = QStringLiteral("Made while signed out")}));
    ASSERT_TRUE(school->activeSlotId());
    const QString made = *school->activeSlotId();

    awaitTask(stack.auth()->signInWithEmailAndPassword(email, password));
    int synced = 0;
    school->addListener([&] { ++synced; });
    school->setAccountProvider(account);
    ASSERT_TRUE(waitUntil([&] {
        return relay.answered(QStringLiteral("Query#get")) >= 1 && synced >= 1 &&
               !SchoolProviderProbe::cloudWritesUnderWay(*school);
    }));

    EXPECT_EQ(idsOf(school->slots()), QStringList{made});
    EXPECT_EQ(school->activeSlotId(), made);
    EXPECT_EQ(school->school().name, QStringLiteral("Made while signed out"));

    ASSERT_EQ(awaitTask(school->createSlot(QStringLiteral("Second"))), std::nullopt);
    awaitTask(school->updateSchool(School{.name = QStringLiteral("Second school")}));
    ASSERT_TRUE(waitUntil([&] { return !SchoolProviderProbe::cloudWritesUnderWay(*school); }));
    school->dispose();
    const auto again = restart(stack);
    EXPECT_TRUE(holds(again->slots(), made));
    EXPECT_EQ(again->slots().size(), 2);
    EXPECT_TRUE(holds(TimetableSlot::listFromJson(*stack.reopenStore().getString(QStringLiteral("slots"))), made));
    // The document this version cannot read is left as it is.
    const DocumentSnapshot unreadable =
        awaitTask(stack.firestore().doc(QStringLiteral("users/%1/slots/%2").arg(uid, unreadableId)).get());
    EXPECT_TRUE(unreadable.exists);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, OnlyUnreadableCloudDocumentsTest,
    ::testing::Values(UnreadableDocumentCase{"WithoutSchool", "school", QVariant()},
                      UnreadableDocumentCase{"DateNotReadable", "createdAt", QStringLiteral("yesterday")},
                      UnreadableDocumentCase{"TeachersOfAnotherKind", "teachers", QVariant(qint64(7))}),
    [](const auto &info) { return std::string(info.param.name); });
