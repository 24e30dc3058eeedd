#include "slots_fixture.h"
#include "await_task.h"
#include "nested_json.h"

#include <QDir>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

TEST_F(SchoolProviderSlotsTest, FirstStartThenSavesBeforeAndAfterTheSchoolHasAName)
{
    const auto provider = makeProvider(openStore());
    countNotifications(*provider);
    awaitTask(provider->loadData());
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(provider->slots().isEmpty());
    EXPECT_EQ(provider->activeSlotId(), std::nullopt);
    EXPECT_EQ(provider->activeSlot(), std::nullopt);
    EXPECT_EQ(provider->school(), School());

    // Nothing entered yet: a save makes no slot.
    awaitTask(provider->clearAll());
    EXPECT_TRUE(provider->slots().isEmpty());
    EXPECT_EQ(openStore()->getString(QStringLiteral("slots")), QStringLiteral("[]"));
    EXPECT_EQ(storedActiveId(), QString());

    // Work begun before the school has a name goes into a slot named as an unnamed new one.
    awaitTask(provider->addSubject(QStringLiteral("Maths"), 3, 0));
    ASSERT_EQ(provider->slots().size(), 1);
    const TimetableSlot first = provider->slots().first();
    EXPECT_EQ(first.name, QStringLiteral("Timetable 1"));
    EXPECT_EQ(provider->activeSlotId(), first.id);
    EXPECT_EQ(first.subjects, provider->subjects());
    EXPECT_EQ(first.createdAt, first.updatedAt);
    EXPECT_EQ(storedSlots(), provider->slots());
    EXPECT_EQ(storedActiveId(), first.id);

    // Naming the school later saves into that slot, whose name stays.
    awaitTask(provider->updateSchool(School{.name = QStringLiteral("Oak")}));
    ASSERT_EQ(provider->slots().size(), 1);
    const TimetableSlot slot = provider->slots().first();
    EXPECT_EQ(slot.id, first.id);
    EXPECT_EQ(slot.name, QStringLiteral("Timetable 1"));
    EXPECT_EQ(slot.school.name, QStringLiteral("Oak"));
    EXPECT_EQ(storedSlots(), provider->slots());

    // A restart finds everything entered.
    const auto restarted = makeProvider(openStore());
    awaitTask(restarted->loadData());
    EXPECT_EQ(restarted->activeSlotId(), first.id);
    EXPECT_EQ(restarted->subjects(), provider->subjects());
    EXPECT_EQ(restarted->school().name, QStringLiteral("Oak"));
}

TEST_F(SchoolProviderSlotsTest, AFirstSaveBeforeTheSchoolHasANameKeepsWhatWasEntered)
{
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<>(SchoolProvider &)> edit;
    };
    const Case cases[] = {
        {"a subject", [](SchoolProvider &p) { return p.addSubject(QStringLiteral("Art"), 2, 1); }},
        {"a teacher", [](SchoolProvider &p) { return p.addTeacher(QStringLiteral("Ann"), {}, {}); }},
        {"a class", [](SchoolProvider &p) { return p.addClass(QStringLiteral("7A"), {}); }},
        {"a week without a name",
         [](SchoolProvider &p) { return p.updateSchool(School{.numberOfDays = 6}); }},
    };
    for (const Case &c : cases) {
        QFile::remove(storePath());
        const auto provider = makeProvider(openStore());
        awaitTask(provider->loadData());
        awaitTask(c.edit(*provider));
        const QList<TimetableSlot> stored = storedSlots();
        ASSERT_EQ(stored.size(), 1) << c.name;
        EXPECT_EQ(stored.first().name, QStringLiteral("Timetable 1")) << c.name;
        EXPECT_EQ(stored.first().school, provider->school()) << c.name;
        EXPECT_EQ(stored.first().subjects, provider->subjects()) << c.name;
        EXPECT_EQ(stored.first().teachers, provider->teachers()) << c.name;
        EXPECT_EQ(stored.first().classes, provider->classes()) << c.name;
        EXPECT_EQ(storedActiveId(), stored.first().id) << c.name;
        provider->dispose();
    }
}

TEST_F(SchoolProviderSlotsTest, OlderKeysWithANamedSchoolBecomeTheFirstSlot)
{
    {
        auto store = openStore();
        writeOlderKeys(*store, School{.name = QStringLiteral("Elm")});
    }
    const auto provider = makeProvider(openStore());
    countNotifications(*provider);
    awaitTask(provider->loadData());

    EXPECT_EQ(notifications, 1);
    ASSERT_EQ(provider->slots().size(), 1);
    const TimetableSlot slot = provider->slots().first();
    EXPECT_EQ(slot.name, QStringLiteral("Elm"));
    EXPECT_EQ(provider->activeSlotId(), slot.id);
    EXPECT_EQ(slot.teachers, schoolSlot().teachers);
    EXPECT_EQ(slot.classes, schoolSlot().classes);
    EXPECT_EQ(slot.timetables, schoolSlot().timetables);
    EXPECT_EQ(provider->classes(), schoolSlot().classes);
    const auto store = openStore();
    for (const QString &key : olderKeys)
        EXPECT_EQ(store->getString(key), std::nullopt) << key.toStdString();
    EXPECT_EQ(storedSlots(), provider->slots());
    EXPECT_EQ(storedActiveId(), slot.id);
}

TEST_F(SchoolProviderSlotsTest, OlderKeysWithAnUnnamedSchoolOnlyFillTheWorkingCopy)
{
    {
        auto store = openStore();
        writeOlderKeys(*store, School{.numberOfDays = 6});
    }
    const auto provider = makeProvider(openStore());
    awaitTask(provider->loadData());

    EXPECT_TRUE(provider->slots().isEmpty());
    EXPECT_EQ(provider->school().numberOfDays, 6);
    EXPECT_EQ(provider->teachers(), schoolSlot().teachers);
    const auto store = openStore();
    for (const QString &key : olderKeys)
        EXPECT_TRUE(store->getString(key).has_value()) << key.toStdString();
}

TEST_F(SchoolProviderSlotsTest, UnreadableOlderValueStopsTheLoadWithItsError)
{
    {
        auto store = openStore();
        writeOlderKeys(*store, School{.name = QStringLiteral("Elm")});
        awaitTask(store->setString(QStringLiteral("subjects"), QStringLiteral("{not json")));
    }
    const auto provider = makeProvider(openStore());
    countNotifications(*provider);
    const std::exception_ptr error = awaitTask(catchError(provider->loadData())).error;

    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), ModelReadError);
    EXPECT_EQ(provider->school().name, QStringLiteral("Elm"));
    EXPECT_EQ(provider->teachers(), schoolSlot().teachers);
    EXPECT_TRUE(provider->subjects().isEmpty());
    EXPECT_TRUE(provider->slots().isEmpty());
    EXPECT_EQ(notifications, 0);
    const auto store = openStore();
    for (const QString &key : olderKeys)
        EXPECT_TRUE(store->getString(key).has_value()) << key.toStdString();
}

TEST_F(SchoolProviderSlotsTest, UnreadableSlotsAreLeftOutAndStayStored)
{
    Json badDate = schoolSlot()._toJson();
    badDate["createdAt"] = "not a date";
    Json noId = schoolSlot()._toJson();
    noId.erase("id");
    const struct
    {
        const char *name;
        QString text;
        qsizetype readable; // the records that load
    } cases[] = {
        {"not JSON", QStringLiteral("[{"), 0},
        {"not an array", QStringLiteral("{}"), 0},
        {"an element that is not an object", QStringLiteral("[1]"), 0},
        {"an invalid date beside a good record", json::dump(Json::array({schoolSlot()._toJson(), badDate})), 1},
        {"a missing id", json::dump(Json::array({noId})), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            KeyValueStore store(storePath());
            awaitTask(store.setString(QStringLiteral("slots"), c.text));
        }
        const auto provider = makeProvider(openStore());
        awaitTask(provider->loadData());
        EXPECT_EQ(provider->slots().size(), c.readable);
        if (c.readable == 0)
            EXPECT_EQ(provider->activeSlotId(), std::nullopt);
        else
            EXPECT_EQ(provider->activeSlotId(), slotId);
        EXPECT_EQ(openStore()->getString(QStringLiteral("slots")), c.text);
    }

    // With older keys beside a list of which nothing loads, those are read instead.
    {
        KeyValueStore store(storePath());
        awaitTask(store.setString(QStringLiteral("slots"), QStringLiteral("[1]")));
    }
    writeOlderKeys(*openStore(), School{.name = QStringLiteral("Elm")});
    const auto provider = makeProvider(openStore());
    awaitTask(provider->loadData());
    ASSERT_EQ(provider->slots().size(), 1);
    EXPECT_EQ(provider->slots().first().name, QStringLiteral("Elm"));
}

TEST_F(SchoolProviderSlotsTest, DeeplyNestedStoredTextCostsOnlyTheSlotThatHoldsIt)
{
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepObjects = nestedObjectsText(60000);
    Json deepSchool = slotNamed(QStringLiteral("deep-school"), QStringLiteral("Deep"), QDateTime::currentDateTime())._toJson();
    deepSchool["school"] = R"({"name":"Deep","extra":)" + deepObjects + "}";
    Json deepTimetables = slotNamed(QStringLiteral("deep-rows"), QStringLiteral("Rows"), QDateTime::currentDateTime())._toJson();
    deepTimetables["timetables"] = "[" + deep + "]";
    const TimetableSlot readable = schoolSlot();
    Json other = readable._toJson();
    other["id"] = "other";
    const QString stored = json::dump(Json::array({deepSchool, readable._toJson(), deepTimetables, other}));
    {
        KeyValueStore store(storePath());
        awaitTask(store.setString(QStringLiteral("slots"), stored));
        awaitTask(store.setString(QStringLiteral("activeSlotId"), slotId));
        awaitTask(store.setString(QStringLiteral("unconfirmedCloudSlots"), QString::fromStdString(deepObjects)));
    }

    testing::internal::CaptureStdout();
    const auto provider = makeProvider(openStore());
    awaitTask(provider->loadData());
    const std::string log = testing::internal::GetCapturedStdout();

    ASSERT_EQ(provider->slots().size(), 2);
    EXPECT_EQ(provider->slots()[0], readable);
    EXPECT_EQ(provider->slots()[1].id, QStringLiteral("other"));
    EXPECT_EQ(provider->activeSlotId(), slotId);
    EXPECT_EQ(provider->classes(), readable.classes);
    EXPECT_NE(log.find("2 stored slot(s) could not be read"), std::string::npos) << log;
    EXPECT_NE(log.find("unconfirmed uploads could not be read"), std::string::npos) << log;

    // The first save keeps the stored list, unreadable records and all, before replacing it.
    awaitTask(provider->updateSchool(School{.name = QStringLiteral("Oak")}));
    QFile kept(storePath() + QStringLiteral(".slots.unreadable"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(kept.readAll()), stored);
    EXPECT_EQ(storedSlots(), provider->slots());
}

TEST_F(SchoolProviderSlotsTest, RecordWithoutNameReadsAsUntitledAndAStaleActiveIdFallsBack)
{
    Json record = schoolSlot()._toJson();
    record.erase("name");
    {
        KeyValueStore store(storePath());
        awaitTask(store.setString(QStringLiteral("slots"), json::dump(Json::array({record}))));
        awaitTask(store.setString(QStringLiteral("activeSlotId"), QStringLiteral("gone")));
    }
    const auto provider = makeProvider(openStore());
    awaitTask(provider->loadData());
    ASSERT_EQ(provider->slots().size(), 1);
    EXPECT_EQ(provider->slots().first().name, QStringLiteral("Untitled"));
    EXPECT_EQ(provider->activeSlotId(), slotId);
    EXPECT_EQ(provider->classes(), schoolSlot().classes);
}

TEST_F(SchoolProviderSlotsTest, UnreadableSlotsAreKeptAsideBeforeTheFirstSaveReplacesThem)
{
    const QString unreadable = QStringLiteral("[{\"id\":\"half a record");
    {
        KeyValueStore store(storePath());
        awaitTask(store.setString(QStringLiteral("slots"), unreadable));
    }
    const auto provider = makeProvider(openStore());
    awaitTask(provider->loadData());

    testing::internal::CaptureStdout();
    awaitTask(provider->updateSchool(School{.name = QStringLiteral("Oak")}));
    awaitTask(provider->updateSchool(School{.name = QStringLiteral("Oak"), .numberOfDays = 6}));
    const std::string log = testing::internal::GetCapturedStdout();

    const QString keptPath = storePath() + QStringLiteral(".slots.unreadable");
    QFile kept(keptPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(kept.readAll()), unreadable);
    EXPECT_NE(log.find(keptPath.toStdString()), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("store.json.*")}, QDir::Files),
              QStringList{QStringLiteral("store.json.slots.unreadable")});
    EXPECT_EQ(storedSlots(), provider->slots());
}

TEST_F(SchoolProviderSlotsTest, OlderKeysSurviveAConversionWhoseWriteFails)
{
    {
        auto store = openStore();
        writeOlderKeys(*store, School{.name = QStringLiteral("Elm")});
    }
    const QByteArray before = storeBytes();
    const auto provider = makeProvider(openStore());
    std::exception_ptr error;
    {
        // The new slot repeats the older data, so the file cannot grow enough to hold it.
        const FileSizeLimit limit(rlim_t(before.size() + 64));
        ASSERT_TRUE(limit.active());
        error = awaitTask(catchError(provider->loadData())).error;
    }
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), KeyValueStoreError);
    EXPECT_EQ(storeBytes(), before);
    const auto store = openStore();
    for (const QString &key : olderKeys)
        EXPECT_TRUE(store->getString(key).has_value()) << key.toStdString();
    EXPECT_EQ(store->getString(QStringLiteral("slots")), std::nullopt);
}

TEST_F(SchoolProviderSlotsTest, StoredActiveIdOfALaterSlotIsTheActiveOne)
{
    TimetableSlot first = slotNamed(QStringLiteral("first"), QStringLiteral("First"), QDateTime::currentDateTime());
    TimetableSlot second = schoolSlot();
    {
        KeyValueStore store(storePath());
        awaitTask(store.setString(QStringLiteral("slots"), TimetableSlot::listToJson({first, second})));
        awaitTask(store.setString(QStringLiteral("activeSlotId"), second.id));
    }
    const auto provider = makeProvider(openStore());
    awaitTask(provider->loadData());
    EXPECT_EQ(provider->activeSlotId(), second.id);
    EXPECT_EQ(provider->school(), second.school);
    EXPECT_EQ(provider->classes(), second.classes);
    EXPECT_EQ(provider->teachers(), second.teachers);

    // Its edits go into it, not into the first slot.
    awaitTask(provider->addSubject(QStringLiteral("Music"), 2, 1));
    const QList<TimetableSlot> stored = storedSlots();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0), first);
    EXPECT_EQ(stored.at(1).subjects.size(), second.subjects.size() + 1);
}

TEST_F(SchoolProviderSlotsTest, UnstoredEditsAreToldEveryTimeAndTheHoldersOwnSavesOncePerStreak)
{
    QList<TimetableSlot> two = recentSlots(1);
    two.prepend(schoolSlot());
    const auto provider = loadSlots(two);
    QStringList told;
    provider->setStoreFailureListener([&](const QString &reason) { told.append(reason); });
    const auto failing = [&](auto operation) {
        // Smaller than the file already is: no whole new file fits.
        const FileSizeLimit limit(rlim_t(storeBytes().size() / 2));
        EXPECT_TRUE(limit.active());
        return bool(awaitTask(catchError(operation())).error);
    };
    const auto edit = [&] { return provider->addSubject(QStringLiteral("Art"), 2, 1); };
    const auto switchTo = [&](int index) { return [&, index] { return provider->switchSlot(two.at(index).id); }; };
    const QString reason = QStringLiteral("the data file would be larger than the system allows");

    EXPECT_TRUE(failing(edit));
    EXPECT_TRUE(failing(edit));
    EXPECT_EQ(told, QStringList({reason, reason})) << "every edit that is not stored is told";
    EXPECT_TRUE(failing(switchTo(1)));
    EXPECT_EQ(told.size(), 2) << "a switch's own save in a failing streak adds nothing";

    // A write that succeeds ends the streak.
    awaitTask(provider->addClass(QStringLiteral("9Z"), {}));
    EXPECT_TRUE(failing(switchTo(1)));
    EXPECT_EQ(told.size(), 3);
    EXPECT_TRUE(failing(switchTo(1)));
    EXPECT_EQ(told.size(), 3);

    // Creating and deleting saved timetables are the user's own actions too.
    const QString newName = QStringLiteral("New");
    EXPECT_TRUE(failing([&]() -> QCoro::Task<> { co_await provider->createSlot(newName); }));
    EXPECT_TRUE(failing([&] { return provider->deleteSlot(two.at(1).id); }));
    EXPECT_EQ(told.size(), 5);
    for (const QString &each : told)
        EXPECT_EQ(each, reason);
}

TEST_F(SchoolProviderSlotsTest, SavedTimetablesThatCannotBeReadAreKeptAsideAtStartAndTold)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        QString keptAs;
        QByteArray kept;
        SchoolProvider::KeptAside::Start start = SchoolProvider::KeptAside::Start::Empty;
    };
    const QByteArray unreadableList = "[{\"id\":\"half a record";
    const QByteArray repeatedKey = "{\"slots\":\"[1]\",\"slots\":\"[]\"}";
    const Case cases[] = {
        {"an unreadable list", "{\"slots\":\"[{\\\"id\\\":\\\"half a record\"}", storePath() + QStringLiteral(".slots.unreadable"),
         unreadableList},
        {"an unreadable file", "{\"slots\":", storePath() + QStringLiteral(".unreadable"), "{\"slots\":"},
        {"a file with a repeated key", repeatedKey, storePath() + QStringLiteral(".unreadable"), repeatedKey,
         SchoolProvider::KeptAside::Start::WithLastValues},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(name));
        {
            QFile file(storePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
        }
        testing::internal::CaptureStdout();
        const auto provider = makeProvider(openStore());
        QStringList told;
        provider->setKeptAsideListener([&](const SchoolProvider::KeptAside &kept) {
            told.append(kept.path);
            EXPECT_EQ(kept.start, c.start);
        });
        awaitTask(provider->loadData());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 20000));
        testing::internal::GetCapturedStdout();

        EXPECT_EQ(told, QStringList{c.keptAs});
        QFile kept(c.keptAs);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.kept);
        EXPECT_TRUE(provider->slots().isEmpty());

        // A second start with the same unreadable list keeps no second copy.
        const auto again = makeProvider(openStore());
        QStringList toldAgain;
        again->setKeptAsideListener([&](const SchoolProvider::KeptAside &kept) { toldAgain.append(kept.path); });
        awaitTask(again->loadData());
        if (c.keptAs.endsWith(QStringLiteral(".slots.unreadable"))) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !toldAgain.isEmpty(); }, 20000));
            EXPECT_EQ(toldAgain, told);
        }
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("store.json.*")}, QDir::Files).size(), 1);
    }
}

TEST_F(SchoolProviderSlotsTest, ASavedTimetableThatCannotBeReadIsKeptAsideAtStartAndToldOnce)
{
    const QList<TimetableSlot> good = recentSlots(4);
    Json badDate = schoolSlot()._toJson();
    badDate["createdAt"] = "not a date";
    Json numericId = schoolSlot()._toJson();
    numericId["id"] = 7;
    const struct
    {
        const char *name;
        Json bad;
    } cases[] = {{"a date that is not one", badDate}, {"a numeric id", numericId}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(name));
        Json records = Json::array();
        for (const TimetableSlot &slot : good.mid(0, 2))
            records.push_back(slot._toJson());
        records.push_back(c.bad);
        for (const TimetableSlot &slot : good.mid(2))
            records.push_back(slot._toJson());
        const QString stored = json::dump(records);
        {
            KeyValueStore store(storePath());
            awaitTask(store.setString(QStringLiteral("slots"), stored));
        }

        testing::internal::CaptureStdout();
        const auto provider = makeProvider(openStore());
        QStringList told;
        provider->setKeptAsideListener([&](const SchoolProvider::KeptAside &kept) {
            told.append(kept.path);
            EXPECT_EQ(kept.start, SchoolProvider::KeptAside::Start::WithoutSome);
            EXPECT_EQ(kept.unreadable, 1);
        });
        awaitTask(provider->loadData());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 20000));
        // Later saves make no second copy and tell nothing more.
        awaitTask(provider->updateSchool(School{.name = QStringLiteral("Oak")}));
        awaitTask(provider->updateSchool(School{.name = QStringLiteral("Elm")}));
        const std::string log = testing::internal::GetCapturedStdout();

        const QString keptAs = storePath() + QStringLiteral(".slots.unreadable");
        EXPECT_EQ(told, QStringList{keptAs});
        EXPECT_NE(log.find("1 stored slot(s) could not be read"), std::string::npos) << log;
        QFile kept(keptAs);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(kept.readAll()), stored);
        ASSERT_EQ(provider->slots().size(), 4);
        EXPECT_EQ(provider->slots().at(2), good.at(2));
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("store.json.*")}, QDir::Files),
                  QStringList{QStringLiteral("store.json.slots.unreadable")});
        EXPECT_EQ(storedSlots(), provider->slots());
    }
}

TEST_F(SchoolProviderSlotsTest, FailedCopiesOfAnUnreadableListLeaveNothingBehind)
{
    const QString unreadable = QStringLiteral("[{\"id\":\"") + QString(32 * 1024, QLatin1Char('x'));
    {
        KeyValueStore store(storePath());
        awaitTask(store.setString(QStringLiteral("slots"), unreadable));
    }
    std::shared_ptr<SchoolProvider> provider;
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        const FileSizeLimit limit(8 * 1024);
        ASSERT_TRUE(limit.active());
        if (!provider) {
            provider = makeProvider(openStore());
            awaitTask(provider->loadData());
        }
        EXPECT_TRUE(awaitTask(catchError(provider->updateSchool(School{.name = QStringLiteral("Oak")}))).error);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("store.json")});
    }
    awaitTask(provider->updateSchool(School{.name = QStringLiteral("Oak")}));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("store.json.*")}, QDir::Files),
              QStringList{QStringLiteral("store.json.slots.unreadable")});
    EXPECT_EQ(storedSlots(), provider->slots());
}

} // namespace
