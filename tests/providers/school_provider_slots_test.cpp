#include "slots_fixture.h"
#include "await_task.h"

namespace {

TEST_F(SchoolProviderSlotsTest, CreateSlotNamesItPutsItFirstAndEmptiesTheWorkingCopy)
{
    const struct
    {
        const char *name;
        QString given;
        QString expected;
    } cases[] = {
        {"blank name", QStringLiteral("   "), QStringLiteral("Timetable 3")},
        {"name with blanks around", QStringLiteral("  Spring  "), QStringLiteral("Spring")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        notifications = 0;
        const auto provider =
            loadSlots({schoolSlot(), slotNamed(QStringLiteral("other"), QStringLiteral("Other"),
                                               QDateTime::currentDateTime())});
        EXPECT_TRUE(provider->canCreateSlot());
        EXPECT_EQ(awaitTask(provider->createSlot(c.given)), std::nullopt);

        const QList<TimetableSlot> slots = provider->slots();
        ASSERT_EQ(slots.size(), 3);
        EXPECT_EQ(slots[0].name, c.expected);
        EXPECT_EQ(slots[0].school, School());
        EXPECT_TRUE(slots[0].classes.isEmpty());
        EXPECT_EQ(slots[1].id, slotId);
        EXPECT_EQ(provider->activeSlotId(), slots[0].id);
        EXPECT_EQ(provider->school(), School());
        EXPECT_TRUE(provider->classes().isEmpty() && provider->timetables().isEmpty());
        EXPECT_EQ(notifications, 1);
        EXPECT_EQ(storedSlots(), slots);
        EXPECT_EQ(storedActiveId(), slots[0].id);
    }
}

TEST_F(SchoolProviderSlotsTest, CreateSlotAtTheLimitAnswersAMessageAndChangesNothing)
{
    QList<TimetableSlot> withOld = recentSlots(5);
    withOld[3].createdAt = QDateTime::currentDateTime().addSecs(-365LL * 86400 - 60);
    const struct
    {
        const char *name;
        QList<TimetableSlot> slots;
        QString message;
    } cases[] = {
        {"one over a year old", withOld,
         QStringLiteral("Maximum 5 timetables reached. Some are over 1 year old — delete old ones "
                        "to make room.")},
        {"all recent", recentSlots(5),
         QStringLiteral(
             "You can only save 5 timetables within one year. Delete an existing one first.")},
        {"more than five", recentSlots(7),
         QStringLiteral(
             "You can only save 5 timetables within one year. Delete an existing one first.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        notifications = 0;
        const auto provider = loadSlots(c.slots);
        const QByteArray before = storeBytes();
        EXPECT_FALSE(provider->canCreateSlot());
        EXPECT_EQ(awaitTask(provider->createSlot(QStringLiteral("New"))), c.message);
        EXPECT_EQ(provider->slots(), c.slots);
        EXPECT_EQ(notifications, 0);
        EXPECT_EQ(storeBytes(), before);
    }
}

TEST_F(SchoolProviderSlotsTest, SwitchSlotSavesTheActiveOneThenLoadsTheOther)
{
    const TimetableSlot other =
        slotNamed(QStringLiteral("other"), QStringLiteral("Other"), QDateTime::currentDateTime());
    const auto provider = loadSlots({schoolSlot(), other});
    const QByteArray before = storeBytes();

    for (const QString &id : {slotId, QStringLiteral("unknown")}) {
        awaitTask(provider->switchSlot(id));
        EXPECT_EQ(notifications, 0) << id.toStdString();
        EXPECT_EQ(storeBytes(), before) << id.toStdString();
    }

    awaitTask(provider->switchSlot(other.id));
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(provider->activeSlotId(), other.id);
    EXPECT_EQ(provider->school(), other.school);
    EXPECT_TRUE(provider->classes().isEmpty());
    EXPECT_EQ(storedActiveId(), other.id);
    const QList<TimetableSlot> stored = storedSlots();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].classes, schoolSlot().classes);
    EXPECT_GT(stored[0].updatedAt, schoolSlot().updatedAt);
}

TEST_F(SchoolProviderSlotsTest, DeleteSlot)
{
    const QList<TimetableSlot> three = recentSlots(3);
    const auto provider = loadSlots(three);

    awaitTask(provider->deleteSlot(QStringLiteral("unknown")));
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(provider->slots(), three);

    awaitTask(provider->deleteSlot(three[1].id));
    EXPECT_EQ(provider->activeSlotId(), three[0].id);

    awaitTask(provider->deleteSlot(three[0].id));
    EXPECT_EQ(provider->activeSlotId(), three[2].id);
    EXPECT_EQ(provider->school(), three[2].school);
    EXPECT_EQ(storedSlots(), QList<TimetableSlot>{three[2]});

    awaitTask(provider->deleteSlot(three[2].id));
    EXPECT_EQ(notifications, 4);
    EXPECT_TRUE(provider->slots().isEmpty());
    EXPECT_EQ(provider->activeSlotId(), std::nullopt);
    EXPECT_EQ(provider->school(), School());
    EXPECT_EQ(openStore()->getString(QStringLiteral("slots")), QStringLiteral("[]"));
    EXPECT_EQ(storedActiveId(), QString());
}

TEST_F(SchoolProviderSlotsTest, StoredListAlwaysMatchesTheSlotsInMemory)
{
    const auto provider =
        loadSlots({schoolSlot(), slotNamed(QStringLiteral("other"), QStringLiteral("Other"),
                                           QDateTime::currentDateTime())});
    const auto expectStoredListCurrent = [&](const char *after) {
        EXPECT_EQ(openStore()->getString(QStringLiteral("slots")),
                  TimetableSlot::listToJson(provider->slots()))
            << after;
    };
    awaitTask(provider->deleteSubject(art));
    expectStoredListCurrent("an edit");
    awaitTask(provider->createSlot(QStringLiteral("New")));
    expectStoredListCurrent("createSlot");
    awaitTask(provider->updateSchool(School{.name = QStringLiteral("New school")}));
    expectStoredListCurrent("an edit of the new slot");
    awaitTask(provider->switchSlot(slotId));
    expectStoredListCurrent("switchSlot");
    awaitTask(provider->addTeacher(QStringLiteral("Cy"), {}, {}));
    expectStoredListCurrent("an edit after switching back");
    awaitTask(provider->deleteSlot(QStringLiteral("other")));
    expectStoredListCurrent("deleteSlot");
    EXPECT_EQ(storedSlots().at(1).teachers.size(), 3);
}

TEST_F(SchoolProviderSlotsTest, EditWhoseSaveFailsFailsButKeepsTheChange)
{
    const auto provider = loadSchool();
    const QByteArray before = storeBytes();
    std::exception_ptr error;
    {
        const FileSizeLimit limit(rlim_t(before.size() + 1024));
        ASSERT_TRUE(limit.active());
        error = awaitTask(
                    catchError(provider->addSubject(QString(64 * 1024, QLatin1Char('m')), 3, 0)))
                    .error;
    }
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), KeyValueStoreError);
    EXPECT_EQ(provider->subjects().size(), 3);
    EXPECT_EQ(storeBytes(), before);
}

TEST(TimetableSlotAgeTest, OlderThan365DaysCountsWholeDays)
{
    const QDateTime now = QDateTime::currentDateTime();
    const struct
    {
        const char *name;
        qint64 secondsAgo;
        bool expected;
    } cases[] = {
        {"364 days and 23 hours", 364LL * 86400 + 23 * 3600, false},
        {"exactly 365 days", 365LL * 86400, true},
        {"in the future", -86400, false},
    };
    for (const auto &c : cases) {
        const TimetableSlot slot{.createdAt = now.addSecs(-c.secondsAgo)};
        EXPECT_EQ(slot.isOlderThan365DaysAt(now), c.expected) << c.name;
    }
}

} // namespace
