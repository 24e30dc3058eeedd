#include "slots_fixture.h"
#include "await_task.h"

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

    awaitTask(provider->addSubject(QStringLiteral("Maths"), 3, 0));
    EXPECT_EQ(openStore()->getString(QStringLiteral("slots")), QStringLiteral("[]"));
    EXPECT_EQ(storedActiveId(), QString());

    awaitTask(provider->updateSchool(School{.name = QStringLiteral("Oak")}));
    ASSERT_EQ(provider->slots().size(), 1);
    const TimetableSlot slot = provider->slots().first();
    EXPECT_EQ(slot.name, QStringLiteral("Oak"));
    EXPECT_EQ(provider->activeSlotId(), slot.id);
    EXPECT_EQ(slot.subjects, provider->subjects());
    EXPECT_EQ(slot.createdAt, slot.updatedAt);
    EXPECT_EQ(storedSlots(), provider->slots());
    EXPECT_EQ(storedActiveId(), slot.id);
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

TEST_F(SchoolProviderSlotsTest, UnreadableSlotsCountAsEmptyAndStayStored)
{
    Json badDate = schoolSlot()._toJson();
    badDate["createdAt"] = "not a date";
    Json noId = schoolSlot()._toJson();
    noId.erase("id");
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"not JSON", QStringLiteral("[{")},
        {"not an array", QStringLiteral("{}")},
        {"an element that is not an object", QStringLiteral("[1]")},
        {"an invalid date", json::dump(Json::array({schoolSlot()._toJson(), badDate}))},
        {"a missing id", json::dump(Json::array({noId}))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            KeyValueStore store(storePath());
            awaitTask(store.setString(QStringLiteral("slots"), c.text));
        }
        const auto provider = makeProvider(openStore());
        awaitTask(provider->loadData());
        EXPECT_TRUE(provider->slots().isEmpty());
        EXPECT_EQ(provider->activeSlotId(), std::nullopt);
        EXPECT_EQ(openStore()->getString(QStringLiteral("slots")), c.text);
    }

    // With older keys beside them, those are read instead.
    writeOlderKeys(*openStore(), School{.name = QStringLiteral("Elm")});
    const auto provider = makeProvider(openStore());
    awaitTask(provider->loadData());
    ASSERT_EQ(provider->slots().size(), 1);
    EXPECT_EQ(provider->slots().first().name, QStringLiteral("Elm"));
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

} // namespace
