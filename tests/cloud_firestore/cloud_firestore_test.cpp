/*
 * Exercises the cloud_firestore plug-in against the emulator, mostly through the Firestore client
 * and, where the wire form itself matters, through a raw call on the plug-in's channel. SetUp
 * gives each test a collection of its own, so reads see only that test's documents. The tests
 * cover value round trips, merges, missing and deleted documents, collection reads, refused calls
 * with their error codes, id checks in the reference builders, and recovery after an unreachable
 * endpoint.
 */
#include "field_value.h"
#include "firestore_emulator_test.h"
#include "method_channel.h"
#include "platform_exception.h"

#include "await_task.h"
#include "channel_call.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimeZone>

#include <qcoro/qcorotask.h>

namespace {

class CloudFirestoreTest : public FirestoreEmulatorTest
{
protected:
    void SetUp() override
    {
        FirestoreEmulatorTest::SetUp();
        // uniqueName appends a fresh UUID, as in "plugin-<uuid>", so tests sharing the emulator
        // write to different collections.
        collection = uniqueName(QStringLiteral("plugin"));
    }

    // The builder checks the id itself and throws PlatformException for ids such as "a/b" or "..",
    // as a test below shows.
    DocumentReference doc(const QString &id) const { return firestore->collection(collection).doc(id); }

    // The raw channel answer, to check what crosses the channel itself.
    QVariant rawCall(const QString &method, const QVariantMap &arguments)
    {
        // This channel uses the same messenger and name the plug-in was registered on in SetUp, so
        // the call reaches it. An error answer surfaces as a PlatformException, which the refusal
        // tests catch.
        engine::MethodChannel channel(messenger.get(), QStringLiteral("brevanto/cloud_firestore"));
        return awaitTask(callMethod(channel, method, arguments));
    }

    QString collection;
};

// Every value kind the store knows, nested where the store allows it. The large integer is the
// largest the local emulator keeps exactly (it holds integers as JavaScript numbers).
QVariantMap everyKind()
{
    // Built anew on each call, so the written map and the expected map are separate values.
    return {
        {QStringLiteral("nothing"), QVariant()},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("count"), qint64(42)},
        {QStringLiteral("large"), qint64(9'007'199'254'740'991)},
        {QStringLiteral("negative"), qint64(-7)},
        {QStringLiteral("whole double"), 2.0},
        {QStringLiteral("fraction"), 0.125},
        {QStringLiteral("text"), QStringLiteral("Grüße, 時間割")},
        {QStringLiteral("empty text"), QString()},
        {QStringLiteral("moment"), QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15, 678), QTimeZone::utc())},
        {QStringLiteral("list"), QVariantList{qint64(1), QStringLiteral("a"), QVariant(),
                                              QVariantMap{{QStringLiteral("x"), true}}}},
        {QStringLiteral("map"), QVariantMap{{QStringLiteral("inner"), QVariantMap{{QStringLiteral("deep"), 1.5}}},
                                            {QStringLiteral("items"), QVariantList{qint64(3), 4.5}}}},
        {QStringLiteral("empty map"), QVariantMap()},
        {QStringLiteral("empty list"), QVariantList()},
    };
}

TEST_F(CloudFirestoreTest, SetThenGetGivesTheFields)
{
    const QVariantMap data{{QStringLiteral("name"), QStringLiteral("Alice")}, {QStringLiteral("age"), qint64(30)}};
    awaitTask(doc(QStringLiteral("a")).set(data));

    const DocumentSnapshot snapshot = awaitTask(doc(QStringLiteral("a")).get());
    EXPECT_EQ(snapshot.id, QStringLiteral("a"));
    EXPECT_TRUE(snapshot.exists);
    EXPECT_EQ(snapshot.data, data);
}

TEST_F(CloudFirestoreTest, EveryValueKindSurvivesARoundTrip)
{
    awaitTask(doc(QStringLiteral("kinds")).set(everyKind()));
    const QVariantMap read = awaitTask(doc(QStringLiteral("kinds")).get()).data;

    const QVariantMap expected = everyKind();
    // Keys are compared first, so a missing or extra field fails once rather than as a value
    // mismatch per key. QVariantMap keeps keys sorted, so order is not at stake.
    ASSERT_EQ(read.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        EXPECT_EQ(read.value(it.key()), it.value()) << it.key().toStdString();
        // QVariant equality compares numbers by value across types, so a qint64 and a double could
        // match; the type id check keeps them apart.
        EXPECT_EQ(read.value(it.key()).typeId(), it.value().typeId()) << it.key().toStdString();
    }
    // An integer and a double of the same size stay apart.
    EXPECT_EQ(read.value(QStringLiteral("large")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(read.value(QStringLiteral("whole double")).typeId(), QMetaType::Double);
}

TEST_F(CloudFirestoreTest, TimeStampsCrossTheChannelAsTaggedMapsWithNanoseconds)
{
    // Tagged by __firestore_type__, with whole seconds and nanoseconds apart, which holds finer
    // than the milliseconds a QDateTime keeps.
    const QVariantMap stamp{{QStringLiteral("__firestore_type__"), QStringLiteral("timestamp")},
                            {QStringLiteral("seconds"), qint64(1'700'000'000)},
                            {QStringLiteral("nanos"), qint64(123'456'789)}};
    const QString path = collection + QStringLiteral("/raw");
    // The map goes over the channel untouched by the client, and the answer is compared as raw
    // data, so the same seconds and nanos must come back.
    rawCall(QStringLiteral("DocumentReference#set"),
            {{QStringLiteral("path"), path}, {QStringLiteral("data"), QVariantMap{{QStringLiteral("at"), stamp}}}});

    const QVariantMap answer = rawCall(QStringLiteral("DocumentReference#get"), {{QStringLiteral("path"), path}}).toMap();
    EXPECT_EQ(answer.value(QStringLiteral("id")), QStringLiteral("raw"));
    EXPECT_EQ(answer.value(QStringLiteral("exists")), true);
    EXPECT_EQ(answer.value(QStringLiteral("data")).toMap().value(QStringLiteral("at")), stamp);
}

TEST_F(CloudFirestoreTest, MergeWithServerTimeStampKeepsOtherFields)
{
    const DocumentReference user = doc(QStringLiteral("user"));
    awaitTask(user.set({{QStringLiteral("name"), QStringLiteral("Old")}, {QStringLiteral("keep"), qint64(1)}}));
    // A minute of slack each way allows for clocks differing between this machine and the
    // emulator.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);

    // The trailing true asks for a merge. The check below that keep is still 1 shows the fields
    // not named here survive.
    awaitTask(user.set({{QStringLiteral("name"), QStringLiteral("New")},
                             {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()}},
                            true));

    const QVariantMap data = awaitTask(user.get()).data;
    EXPECT_EQ(data.value(QStringLiteral("name")), QStringLiteral("New"));
    EXPECT_EQ(data.value(QStringLiteral("keep")), qint64(1));
    const QVariant updatedAt = data.value(QStringLiteral("updatedAt"));
    ASSERT_EQ(updatedAt.typeId(), QMetaType::QDateTime);
    // Read through the client, the server time comes back as a UTC QDateTime, not as the tagged
    // map.
    EXPECT_EQ(updatedAt.toDateTime().timeSpec(), Qt::UTC);
    EXPECT_GT(updatedAt.toDateTime(), before);
    EXPECT_LT(updatedAt.toDateTime(), QDateTime::currentDateTimeUtc().addSecs(60));
}

TEST_F(CloudFirestoreTest, MergeCreatesAMissingDocument)
{
    const DocumentReference fresh = doc(QStringLiteral("fresh"));
    awaitTask(fresh.set({{QStringLiteral("only"), QStringLiteral("this")}}, true));
    const DocumentSnapshot snapshot = awaitTask(fresh.get());
    EXPECT_TRUE(snapshot.exists);
    EXPECT_EQ(snapshot.data, (QVariantMap{{QStringLiteral("only"), QStringLiteral("this")}}));
}

TEST_F(CloudFirestoreTest, GetOfAMissingDocumentSaysItDoesNotExist)
{
    const DocumentSnapshot snapshot = awaitTask(doc(QStringLiteral("nobody")).get());
    EXPECT_EQ(snapshot.id, QStringLiteral("nobody"));
    EXPECT_FALSE(snapshot.exists);
    EXPECT_TRUE(snapshot.data.isEmpty());
}

TEST_F(CloudFirestoreTest, DeleteRemovesTheDocumentAndToleratesAMissingOne)
{
    const DocumentReference gone = doc(QStringLiteral("gone"));
    awaitTask(gone.set({{QStringLiteral("x"), qint64(1)}}));
    awaitTask(gone.remove());
    EXPECT_FALSE(awaitTask(gone.get()).exists);
    EXPECT_NO_THROW(awaitTask(doc(QStringLiteral("never-there")).remove()));
}

TEST_F(CloudFirestoreTest, CollectionReadGivesItsOwnDocumentsOnly)
{
    // The read of this subcollection must leave out the document in its own deeper subcollection
    // ("nested") and the sibling document of the parent collection ("other").
    const CollectionReference items = firestore->collection(collection).doc(QStringLiteral("owner")).collection(QStringLiteral("items"));
    awaitTask(items.doc(QStringLiteral("one")).set({{QStringLiteral("n"), qint64(1)}}));
    awaitTask(items.doc(QStringLiteral("two")).set({{QStringLiteral("n"), qint64(2)}}));
    awaitTask(items.doc(QStringLiteral("one")).collection(QStringLiteral("nested")).doc(QStringLiteral("deep")).set(
        {{QStringLiteral("n"), qint64(3)}}));
    awaitTask(firestore->collection(collection).doc(QStringLiteral("other")).set({{QStringLiteral("n"), qint64(4)}}));

    QList<DocumentSnapshot> documents = awaitTask(items.get());
    // The documents are sorted by id so the checks below do not depend on the order the read
    // returns.
    std::sort(documents.begin(), documents.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    ASSERT_EQ(documents.size(), 2);
    EXPECT_EQ(documents[0].id, QStringLiteral("one"));
    EXPECT_EQ(documents[0].data.value(QStringLiteral("n")), qint64(1));
    EXPECT_TRUE(documents[0].exists);
    EXPECT_EQ(documents[1].id, QStringLiteral("two"));
    EXPECT_EQ(documents[1].data.value(QStringLiteral("n")), qint64(2));
}

TEST_F(CloudFirestoreTest, AnEmptyCollectionReadsAsNoDocuments)
{
    EXPECT_TRUE(awaitTask(firestore->collection(collection).get()).isEmpty());
}

// One refused channel call: name labels the test instance in output, and code is the expected
// PlatformException code.
struct RefusedCall
{
    const char *name;
    QString method;
    QVariantMap arguments;
    QString code;
};

class CloudFirestoreRefusalTest : public CloudFirestoreTest, public ::testing::WithParamInterface<RefusedCall>
{
};

TEST_P(CloudFirestoreRefusalTest, AnswersTheErrorCode)
{
    try {
        // If rawCall returns, FAIL ends the test. An exception other than PlatformException
        // escapes the catch and fails the test as well.
        rawCall(GetParam().method, GetParam().arguments);
        FAIL() << "the call succeeded";
    } catch (const PlatformException &error) {
        EXPECT_EQ(error.code(), GetParam().code) << error.what();
    }
}

// A timestamp tag with neither seconds nor nanos, which the plug-in refuses when decoding written
// data.
const QVariantMap timestampWithoutSeconds{{QStringLiteral("__firestore_type__"), QStringLiteral("timestamp")}};

// Each case is answered with an error code. The cases cover a wrong path shape, a bad segment,
// missing or ill-typed arguments, a malformed tag, a server timestamp inside a list, an app name
// other than the "[DEFAULT]" app SetUp registers, and a method the plug-in does not serve. The
// lambda names each instance after RefusedCall::name.
INSTANTIATE_TEST_SUITE_P(
    Calls, CloudFirestoreRefusalTest,
    ::testing::Values(
        RefusedCall{"CollectionPathAsDocument", QStringLiteral("DocumentReference#get"),
                    {{QStringLiteral("path"), QStringLiteral("users")}}, QStringLiteral("invalid-argument")},
        RefusedCall{"DocumentPathAsCollection", QStringLiteral("Query#get"),
                    {{QStringLiteral("path"), QStringLiteral("users/u1")}}, QStringLiteral("invalid-argument")},
        RefusedCall{"DotSegment", QStringLiteral("DocumentReference#get"),
                    {{QStringLiteral("path"), QStringLiteral("users/../x/y")}}, QStringLiteral("invalid-argument")},
        RefusedCall{"EmptySegment", QStringLiteral("DocumentReference#delete"),
                    {{QStringLiteral("path"), QStringLiteral("users//u1")}}, QStringLiteral("invalid-argument")},
        RefusedCall{"MissingPath", QStringLiteral("DocumentReference#get"), {}, QStringLiteral("invalid-argument")},
        RefusedCall{"DataNotAMap", QStringLiteral("DocumentReference#set"),
                    {{QStringLiteral("path"), QStringLiteral("c/d")}, {QStringLiteral("data"), qint64(1)}},
                    QStringLiteral("invalid-argument")},
        RefusedCall{"BadTimeStamp", QStringLiteral("DocumentReference#set"),
                    {{QStringLiteral("path"), QStringLiteral("c/d")},
                     {QStringLiteral("data"), QVariantMap{{QStringLiteral("t"), timestampWithoutSeconds}}}},
                    QStringLiteral("invalid-argument")},
        RefusedCall{"ServerTimeStampInList", QStringLiteral("DocumentReference#set"),
                    {{QStringLiteral("path"), QStringLiteral("c/d")},
                     {QStringLiteral("data"), QVariantMap{{QStringLiteral("l"), QVariantList{FieldValue::serverTimestamp()}}}}},
                    QStringLiteral("invalid-argument")},
        RefusedCall{"UnknownApp", QStringLiteral("DocumentReference#get"),
                    {{QStringLiteral("app"), QStringLiteral("nowhere")}, {QStringLiteral("path"), QStringLiteral("c/d")}},
                    QStringLiteral("no-app")},
        RefusedCall{"UnknownMethod", QStringLiteral("Query#listen"), {{QStringLiteral("path"), QStringLiteral("c")}},
                    QStringLiteral("unimplemented")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CloudFirestoreTest, ReferenceBuildersRefuseIdsThatLeaveTheirCollection)
{
    // The empty id, an id holding a slash and the dot segments are each refused by both doc and
    // collection.
    for (const QString &id : {QString(), QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral(".")}) {
        EXPECT_THROW(firestore->collection(collection).doc(id), PlatformException) << id.toStdString();
        EXPECT_THROW(doc(QStringLiteral("x")).collection(id), PlatformException) << id.toStdString();
    }
}

TEST_F(CloudFirestoreTest, AnUnreachableServerGivesAnErrorNotAHang)
{
    // A loopback port freed a moment ago. It is empty only if no port could be opened at all.
    const QByteArray unreachable = unreachableHost();
    ASSERT_FALSE(unreachable.isEmpty());
    const QByteArray emulator = qgetenv("FIRESTORE_EMULATOR_HOST");
    qputenv("FIRESTORE_EMULATOR_HOST", unreachable);
    QElapsedTimer elapsed;
    elapsed.start();
    QString code;
    try {
        awaitTask(doc(QStringLiteral("any")).get());
    } catch (const PlatformException &error) {
        code = error.code();
    }
    // Restored straight after the failing read, so the last read of the test goes to the real
    // emulator again.
    qputenv("FIRESTORE_EMULATOR_HOST", emulator);

    // Either code counts as a reported failure rather than a result.
    EXPECT_TRUE(code == QStringLiteral("unavailable") || code == QStringLiteral("deadline-exceeded")) << code.toStdString();
    // Bounded by the call deadline (15 s) with room to spare; a hang never gets here.
    EXPECT_LT(elapsed.elapsed(), 20'000);
    // The real emulator still answers afterwards: the failed endpoint did not spoil the plug-in.
    EXPECT_FALSE(awaitTask(doc(QStringLiteral("any")).get()).exists);
}

} // namespace
