/*
 * Tests FirebaseService against a Firestore emulator set up by FirestoreEmulatorTest. Every test
 * gets a unique user id, so its documents under users/<uid> cannot meet another test's. Slots and
 * profiles are written through the service and read back either through it or through raw document
 * references, which pins the stored layout. Two parameterised suites cover loading the older
 * per-user documents under users/<uid>/data and loading the profile from users/<uid>, including
 * wrongly typed fields.
 */
#include "await_task.h"
#include "firebase_service.h"
#include "firestore_emulator_test.h"
#include "nested_json.h"
#include "platform_exception.h"

#include <QDateTime>

namespace {

class FirebaseServiceTest : public FirestoreEmulatorTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to run first: it provides the firestore that the service below is
        // built on.
        FirestoreEmulatorTest::SetUp();
        uid = uniqueName(QStringLiteral("user"));
        service = std::make_unique<FirebaseService>(*firestore);
    }

    // The user's own document, users/<uid>; slots and older data sit in subcollections beneath it.
    DocumentReference userDoc() const { return firestore->collection(QStringLiteral("users")).doc(uid); }
    DocumentReference olderDoc(const QString &id) const
    {
        // Older data lives as one document per kind (school, teachers, subjects, classes,
        // timetables) in users/<uid>/data.
        return userDoc().collection(QStringLiteral("data")).doc(id);
    }

    // Only id, name and updatedAt vary between slots; every other field is fixed, so whole-slot
    // equality checks the full round trip.
    static TimetableSlot slot(const QString &id, const QString &name, const QDateTime &updatedAt)
    {
        return TimetableSlot{
            .id = id,
            .name = name,
            .createdAt = QDateTime(QDate(2025, 1, 6), QTime(8, 0)),
            .updatedAt = updatedAt,
            .school = School{.name = name, .timetableName = QStringLiteral("Spring")},
            .subjects = {Subject{.id = QStringLiteral("s1"), .name = QStringLiteral("Maths")}},
            .teachers = {Teacher{.id = QStringLiteral("t1"), .name = QStringLiteral("Ada"),
                                 .subjectIds = {QStringLiteral("s1")}}},
        };
    }

    QString uid;
    std::unique_ptr<FirebaseService> service;
};

// Older documents as a previous version of the app left them.
const QVariantMap olderSchool{{QStringLiteral("name"), QStringLiteral("Hill School")},
                              {QStringLiteral("timetableName"), QStringLiteral("Autumn")},
                              {QStringLiteral("numberOfDays"), qint64(5)},
                              {QStringLiteral("periodsPerDay"), qint64(6)},
                              {QStringLiteral("dayNames"), QVariantList{QStringLiteral("Mon"), QStringLiteral("Tue")}}};
// The smallest record of each kind the older loader accepts: an id and a name.
const QVariantMap olderTeacher{{QStringLiteral("id"), QStringLiteral("t1")}, {QStringLiteral("name"), QStringLiteral("Ada")}};
const QVariantMap olderSubject{{QStringLiteral("id"), QStringLiteral("s1")}, {QStringLiteral("name"), QStringLiteral("Maths")}};
const QVariantMap olderClass{{QStringLiteral("id"), QStringLiteral("c1")}, {QStringLiteral("name"), QStringLiteral("7A")}};

QVariantMap timetableMap(const QString &classId)
{
    // The timetable entries field is a list of rows. Here there is one row holding one entry, at
    // day 0 and period 0.
    return {{QStringLiteral("classId"), classId},
            {QStringLiteral("entries"),
             QVariantList{QVariantList{QVariantMap{{QStringLiteral("day"), qint64(0)},
                                                   {QStringLiteral("period"), qint64(0)},
                                                   {QStringLiteral("subjectId"), QStringLiteral("s1")},
                                                   {QStringLiteral("teacherId"), QStringLiteral("t1")}}}}}};
}

// Slots are ordered by updatedAt with the newest first. The 250 ms in newer's time shows that
// milliseconds survive the round trip, because the comparison is of whole slots. The broken
// document is written past the service with createdAt set to text that cannot be read. The load
// drops it and returns the other two instead of failing.
TEST_F(FirebaseServiceTest, SavedSlotsComeBackNewestFirstAndAnUnreadableOneIsSkipped)
{
    const TimetableSlot older = slot(QStringLiteral("older"), QStringLiteral("Older"), QDateTime(QDate(2025, 2, 1), QTime(9, 0)));
    const TimetableSlot newer = slot(QStringLiteral("newer"), QStringLiteral("Newer"), QDateTime(QDate(2025, 3, 1), QTime(9, 0, 0, 250)));
    awaitTask(service->saveSlot(uid, older));
    awaitTask(service->saveSlot(uid, newer));
    // Starting from toFirestore keeps every other field valid, so only createdAt can be why this
    // document is dropped.
    QVariantMap broken = slot(QStringLiteral("broken"), QStringLiteral("Broken"), QDateTime::currentDateTime()).toFirestore();
    broken.insert(QStringLiteral("createdAt"), QStringLiteral("yesterday"));
    awaitTask(userDoc().collection(QStringLiteral("slots")).doc(QStringLiteral("broken")).set(broken));

    const QList<TimetableSlot> slots = awaitTask(service->loadSlots(uid));
    ASSERT_EQ(slots.size(), 2);
    EXPECT_EQ(slots[0], newer);
    EXPECT_EQ(slots[1], older);
}

TEST_F(FirebaseServiceTest, ASlotDocumentWithDeeplyNestedTextIsSkipped)
{
    const TimetableSlot kept = slot(QStringLiteral("kept"), QStringLiteral("Kept"), QDateTime(QDate(2025, 2, 1), QTime(9, 0)));
    awaitTask(service->saveSlot(uid, kept));
    // Builds 50000 levels of nested objects inside the school text. The load has to finish and
    // leave out only that document, keeping the valid one.
    const std::string deep = nestedObjectsText(50000);
    QVariantMap deepSchool = slot(QStringLiteral("deep"), QStringLiteral("Deep"), QDateTime::currentDateTime()).toFirestore();
    deepSchool.insert(QStringLiteral("school"), QString::fromStdString(R"({"name":"Deep","extra":)" + deep + "}"));
    awaitTask(userDoc().collection(QStringLiteral("slots")).doc(QStringLiteral("deep")).set(deepSchool));

    const QList<TimetableSlot> slots = awaitTask(service->loadSlots(uid));
    ASSERT_EQ(slots.size(), 1);
    EXPECT_EQ(slots[0], kept);
}

TEST_F(FirebaseServiceTest, SlotDocumentsHoldTheirFieldsAsTexts)
{
    const TimetableSlot saved = slot(QStringLiteral("s"), QStringLiteral("Term"), QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
    awaitTask(service->saveSlot(uid, saved));
    const DocumentSnapshot document = awaitTask(userDoc().collection(QStringLiteral("slots")).doc(QStringLiteral("s")).get());
    // The stored fields equal toFirestore exactly; this fixes the document layout that loadSlots
    // later parses.
    EXPECT_EQ(document.data, saved.toFirestore());
}

TEST_F(FirebaseServiceTest, AUserWithoutSlotsGetsAnEmptyList)
{
    // A user with no slots collection gets an empty list, not an error.
    EXPECT_TRUE(awaitTask(service->loadSlots(uid)).isEmpty());
}

TEST_F(FirebaseServiceTest, DeleteSlotRemovesOnlyThatSlot)
{
    awaitTask(service->saveSlot(uid, slot(QStringLiteral("keep"), QStringLiteral("Keep"), QDateTime::currentDateTime())));
    awaitTask(service->saveSlot(uid, slot(QStringLiteral("drop"), QStringLiteral("Drop"), QDateTime::currentDateTime())));
    // Deleting removes just that document. Deleting an id that was never saved completes without
    // throwing, since awaitTask would rethrow a failure here.
    awaitTask(service->deleteSlot(uid, QStringLiteral("drop")));
    awaitTask(service->deleteSlot(uid, QStringLiteral("never-saved")));

    const QList<TimetableSlot> slots = awaitTask(service->loadSlots(uid));
    ASSERT_EQ(slots.size(), 1);
    EXPECT_EQ(slots[0].id, QStringLiteral("keep"));
}

TEST_F(FirebaseServiceTest, AUserIdThatIsNotOneSegmentReachesNoOtherDocument)
{
    // An id holding slashes would name the path users/<uid>/slots/x. The save must throw
    // PlatformException, and both loads answer empty rather than reading at that path.
    const QString crafted = uid + QStringLiteral("/slots/x");
    EXPECT_THROW(awaitTask(service->saveSlot(crafted, slot(QStringLiteral("a"), QStringLiteral("A"), QDateTime::currentDateTime()))),
                 PlatformException);
    EXPECT_TRUE(awaitTask(service->loadSlots(crafted)).isEmpty());
    EXPECT_EQ(awaitTask(service->loadProfile(crafted)), std::nullopt);
}

TEST_F(FirebaseServiceTest, FailingReadsAnswerEmptyAndFailingWritesPassTheErrorOn)
{
    const QByteArray unreachable = unreachableHost();
    ASSERT_FALSE(unreachable.isEmpty());
    // Set after SetUp built the service. The three reads below must still come back empty, and the
    // writes must fail with "unavailable".
    qputenv("FIRESTORE_EMULATOR_HOST", unreachable);

    EXPECT_TRUE(awaitTask(service->loadSlots(uid)).isEmpty());
    EXPECT_FALSE(awaitTask(service->loadAllData(uid)).has_value());
    EXPECT_FALSE(awaitTask(service->loadProfile(uid)).has_value());
    // Returns the thrown code, or "no error" when the write succeeds, so a missing failure shows
    // as a text mismatch.
    const auto writeErrorCode = [](auto write) {
        try {
            awaitTask(std::move(write));
        } catch (const PlatformException &error) {
            return error.code();
        }
        return QStringLiteral("no error");
    };
    EXPECT_EQ(writeErrorCode(service->saveSlot(uid, slot(QStringLiteral("a"), QStringLiteral("A"), QDateTime::currentDateTime()))),
              QStringLiteral("unavailable"));
    EXPECT_EQ(writeErrorCode(service->deleteSlot(uid, QStringLiteral("a"))), QStringLiteral("unavailable"));
    EXPECT_EQ(writeErrorCode(service->saveProfile(uid, UserAccount{})), QStringLiteral("unavailable"));
}

struct OlderCase
{
    const char *name;
    // Document id to its fields; an absent id is a document that does not exist.
    QMap<QString, QVariantMap> documents;
    // Whether loadAllData must return data. When false, the other expectations are not checked.
    bool expectData;
    // The number of teachers the loaded data must hold. It is 0 when the teachers document is
    // absent.
    qsizetype teachers = 0;
    QString timetableClass; // the class id of the single timetable read, when one is
};

// Gives the case's name to googletest's failure output, so it prints that name instead of a byte
// dump of the struct.
void PrintTo(const OlderCase &c, std::ostream *out)
{
    *out << c.name;
}

class FirebaseServiceOlderDataTest : public FirebaseServiceTest, public ::testing::WithParamInterface<OlderCase>
{
};

TEST_P(FirebaseServiceOlderDataTest, ReadsTheOlderDocuments)
{
    // Writes only the ids listed in the case; every other older document stays absent.
    for (auto it = GetParam().documents.begin(); it != GetParam().documents.end(); ++it)
        awaitTask(olderDoc(it.key()).set(it.value()));

    const std::optional<OlderData> data = awaitTask(service->loadAllData(uid));
    // An ASSERT, so a mismatch stops the test before data is dereferenced.
    ASSERT_EQ(data.has_value(), GetParam().expectData);
    if (!data)
        return;
    // Every case that expects data uses olderSchool unchanged, so these values are the same in all
    // of them.
    EXPECT_EQ(data->school.name, QStringLiteral("Hill School"));
    EXPECT_EQ(data->school.periodsPerDay, 6);
    EXPECT_EQ(data->teachers.size(), GetParam().teachers);
    if (GetParam().timetableClass.isEmpty()) {
        EXPECT_TRUE(data->timetables.isEmpty());
    } else {
        ASSERT_EQ(data->timetables.size(), 1);
        EXPECT_EQ(data->timetables[0].classId, GetParam().timetableClass);
    }
}

const QString fromJson = QStringLiteral("from-json");
const QString fromList = QStringLiteral("from-list");

// All five older documents in their valid form. The timetable's classId is "from-list", which
// tells it apart from the JSON variant.
QMap<QString, QVariantMap> allOlderDocuments()
{
    return {
        {QStringLiteral("school"), {{QStringLiteral("data"), olderSchool}}},
        {QStringLiteral("teachers"), {{QStringLiteral("list"), QVariantList{olderTeacher}}}},
        {QStringLiteral("subjects"), {{QStringLiteral("list"), QVariantList{olderSubject}}}},
        {QStringLiteral("classes"), {{QStringLiteral("list"), QVariantList{olderClass}}}},
        {QStringLiteral("timetables"), {{QStringLiteral("list"), QVariantList{timetableMap(fromList)}}}},
    };
}

QMap<QString, QVariantMap> without(const QString &id)
{
    QMap<QString, QVariantMap> documents = allOlderDocuments();
    documents.remove(id);
    return documents;
}

// Adds or replaces one field of one document. operator[] would create the document if the id were
// absent.
QMap<QString, QVariantMap> withField(const QString &id, const QString &field, const QVariant &value)
{
    QMap<QString, QVariantMap> documents = allOlderDocuments();
    documents[id].insert(field, value);
    return documents;
}

// A timetable in the JSON-text form, with classId "from-json" and null subject and teacher ids in
// its one entry.
const QString timetablesJson = QStringLiteral(
    R"([{"classId":"from-json","entries":[[{"day":0,"period":0,"subjectId":null,"teacherId":null}]]}])");

// The school document is required, while the teachers and timetables documents may be absent. A
// json field takes the place of the timetable list. Any field of the wrong type, or JSON that
// cannot be read, makes the whole load return no data. TeacherListMissing differs from
// TeachersMissing because the teachers document exists but has no list.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirebaseServiceOlderDataTest,
    ::testing::Values(
        OlderCase{"AllPresent", allOlderDocuments(), true, 1, fromList},
        OlderCase{"NoDocumentsAtAll", {}, false},
        OlderCase{"SchoolMissing", without(QStringLiteral("school")), false},
        OlderCase{"TeachersMissing", without(QStringLiteral("teachers")), true, 0, fromList},
        OlderCase{"TimetablesMissing", without(QStringLiteral("timetables")), true, 1, {}},
        OlderCase{"JsonWinsOverList", withField(QStringLiteral("timetables"), QStringLiteral("json"), timetablesJson), true, 1, fromJson},
        OlderCase{"SchoolDataNotAMap", withField(QStringLiteral("school"), QStringLiteral("data"), QStringLiteral("Hill")), false},
        OlderCase{"SubjectListNotAList", withField(QStringLiteral("subjects"), QStringLiteral("list"), QStringLiteral("x")), false},
        OlderCase{"TeacherListMissing", {{QStringLiteral("school"), {{QStringLiteral("data"), olderSchool}}},
                                         {QStringLiteral("teachers"), {{QStringLiteral("other"), true}}}}, false},
        OlderCase{"ClassElementNotAMap", withField(QStringLiteral("classes"), QStringLiteral("list"), QVariantList{qint64(3)}), false},
        OlderCase{"TimetableJsonNotAText", withField(QStringLiteral("timetables"), QStringLiteral("json"), qint64(1)), false},
        OlderCase{"TimetableJsonUnreadable", withField(QStringLiteral("timetables"), QStringLiteral("json"), QStringLiteral("[{")), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FirebaseServiceTest, SaveProfileMergesNameEmailAndTheServerTime)
{
    // Written straight to the document, so the merge below can be seen to keep the "plan" field it
    // never names.
    awaitTask(userDoc().set({{QStringLiteral("name"), QStringLiteral("Old")}, {QStringLiteral("plan"), QStringLiteral("kept")}}));
    // One minute of slack allows for the clock difference between this machine and the emulator's
    // server time.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);

    awaitTask(service->saveProfile(uid, UserAccount{.name = std::nullopt, .email = QStringLiteral("ada@example.org")}));

    const QVariantMap data = awaitTask(userDoc().get()).data;
    ASSERT_TRUE(data.contains(QStringLiteral("name")));
    // An empty name is written as an explicit null, not left out, so the older "Old" is replaced.
    EXPECT_TRUE(data.value(QStringLiteral("name")).isNull());
    EXPECT_EQ(data.value(QStringLiteral("email")), QStringLiteral("ada@example.org"));
    EXPECT_EQ(data.value(QStringLiteral("plan")), QStringLiteral("kept"));
    ASSERT_EQ(data.value(QStringLiteral("updatedAt")).typeId(), QMetaType::QDateTime);
    EXPECT_GT(data.value(QStringLiteral("updatedAt")).toDateTime(), before);
}

TEST_F(FirebaseServiceTest, ASavedProfileLoadsBack)
{
    const UserAccount account{.name = QStringLiteral("Ada"), .email = QStringLiteral("ada@example.org")};
    awaitTask(service->saveProfile(uid, account));
    // Saving and then loading gives back an equal account.
    EXPECT_EQ(awaitTask(service->loadProfile(uid)), account);
}

struct ProfileCase
{
    const char *name;
    // When empty, no user document is written at all.
    std::optional<QVariantMap> document; // none: no user document
    std::optional<UserAccount> expected;
};

void PrintTo(const ProfileCase &c, std::ostream *out)
{
    *out << c.name;
}

class FirebaseServiceProfileTest : public FirebaseServiceTest, public ::testing::WithParamInterface<ProfileCase>
{
};

TEST_P(FirebaseServiceProfileTest, LoadsTheProfile)
{
    if (GetParam().document)
        awaitTask(userDoc().set(*GetParam().document));
    EXPECT_EQ(awaitTask(service->loadProfile(uid)), GetParam().expected);
}

// A field of the wrong type makes the whole profile nullopt. A null or absent field becomes an
// empty optional, and an empty name text is kept as a present, empty value.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirebaseServiceProfileTest,
    ::testing::Values(
        ProfileCase{"NoUserDocument", std::nullopt, std::nullopt},
        ProfileCase{"EmailIsANumber", QVariantMap{{QStringLiteral("email"), qint64(42)}}, std::nullopt},
        ProfileCase{"NameIsAList", QVariantMap{{QStringLiteral("name"), QVariantList{}}}, std::nullopt},
        ProfileCase{"NullAndAbsentFields", QVariantMap{{QStringLiteral("name"), QVariant()}}, UserAccount{}},
        ProfileCase{"EmptyNameKept", QVariantMap{{QStringLiteral("name"), QString(QLatin1String(""))},
                                                 {QStringLiteral("email"), QStringLiteral("e@x.org")}},
                    UserAccount{.name = QString(QLatin1String("")), .email = QStringLiteral("e@x.org")}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
