#include "sync_fixture.h"

#include "await_task.h"
#include "long_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

namespace {

// Machines whose versions of one slot really differ: another one changes it in the cloud, and
// this one, which has not seen that yet, edits it too.
class ConflictCopyTest : public SyncFixture
{
protected:
    // A holder that has taken the cloud's slots over.
    std::shared_ptr<SchoolProvider> synced(const QList<TimetableSlot> &inCloud)
    {
        seedCloud(inCloud);
        auto school = makeSchool({}, {});
        school->setAccountProvider(account);
        EXPECT_TRUE(waitUntil([&] {
            return school->slots().size() == inCloud.size() && !SchoolProviderProbe::cloudWritesUnderWay(*school);
        }));
        return school;
    }

    // The active slot gets `here` as its school's name on this machine and `elsewhere` in the
    // cloud.
    void conflict(SchoolProvider &school, const QString &here, const QString &elsewhere)
    {
        TimetableSlot changed = *cloudSlot(*school.activeSlotId());
        changed.school.name = elsewhere;
        changed.updatedAt = QDateTime::currentDateTime();
        awaitTask(cloud.saveSlot(uid, changed));
        awaitTask(school.updateSchool(School{.name = here}));
    }

    QString keptFolder() const
    {
        return QFileInfo(stack.store()->filePath()).absolutePath() + QStringLiteral("/kept timetables");
    }
};

QList<TimetableSlot> fiveSlotsFirstNamed(const QString &name)
{
    QList<TimetableSlot> slots{SyncFixture::slotNamed(name, 1)};
    for (int i = 2; i <= 5; ++i)
        slots << SyncFixture::slotNamed(QStringLiteral("Slot %1").arg(i), 10 * i);
    return slots;
}

} // namespace

// With five slots, this machine's version goes into a file named after the slot, however long
// its name; the cloud's version becomes the slot here.
TEST_F(ConflictCopyTest, VersionOfASlotWithAVeryLongNameIsKeptInAFileThatFits)
{
    const QString name = longName(QStringLiteral("Timetable")).left(230);
    const QList<TimetableSlot> five = fiveSlotsFirstNamed(name);
    const auto school = synced(five);
    ASSERT_EQ(school->activeSlotId(), five.first().id);

    conflict(*school, QStringLiteral("Mine"), QStringLiteral("Theirs"));
    ASSERT_TRUE(waitUntil([&] { return !notices.isEmpty() && !SchoolProviderProbe::cloudWritesUnderWay(*school); }));

    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    const QStringList kept = QDir(keptFolder()).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_LE(kept.first().toUtf8().size(), 255);
    EXPECT_TRUE(notices.first().contains(kept.first().left(100))) << notices.first().toStdString();
    QFile file(QDir(keptFolder()).filePath(kept.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Mine"));
    EXPECT_EQ(school->school().name, QStringLiteral("Theirs"));
    EXPECT_EQ(cloudSlot(five.first().id)->school.name, QStringLiteral("Theirs"));
}

// A version that cannot be kept aside is told as a failure, and neither version replaces the
// other: this machine's stays here, the other machine's in the cloud.
TEST_F(ConflictCopyTest, VersionThatCannotBeKeptAsideIsToldAndBothVersionsStay)
{
    const QList<TimetableSlot> five = fiveSlotsFirstNamed(QStringLiteral("Shared"));
    const auto school = synced(five);
    // The folder for kept timetables cannot be made: a file has its name.
    QFile blocker(keptFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    conflict(*school, QStringLiteral("Mine"), QStringLiteral("Theirs"));
    ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty() && !SchoolProviderProbe::cloudWritesUnderWay(*school); }));

    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().contains(QStringLiteral("“Shared”"))) << failures.first().toStdString();
    EXPECT_TRUE(failures.first().contains(QStringLiteral("could not be kept aside"))) << failures.first().toStdString();
    EXPECT_EQ(notices, failures);
    EXPECT_EQ(school->slots().size(), 5);
    EXPECT_EQ(school->school().name, QStringLiteral("Mine"));
    ASSERT_TRUE(school->activeSlot());
    EXPECT_EQ(school->activeSlot()->school.name, QStringLiteral("Mine"));
    EXPECT_EQ(cloudSlot(five.first().id)->school.name, QStringLiteral("Theirs"));
}

// Two copies of one slot made within the same minute carry names of their own.
TEST_F(ConflictCopyTest, TwoCopiesMadeWithinOneMinuteHaveDifferentNames)
{
    const TimetableSlot a = slotNamed(QStringLiteral("Shared"), 30);
    const auto school = synced({a});
    // Both edits fall in the same minute, which the copies' names show.
    ASSERT_TRUE(waitUntil([] { return QTime::currentTime().second() < 30; }, 35000));

    conflict(*school, QStringLiteral("Mine 1"), QStringLiteral("Theirs 1"));
    ASSERT_TRUE(waitUntil([&] { return notices.size() == 1 && !SchoolProviderProbe::cloudWritesUnderWay(*school); }));
    awaitTask(school->switchSlot(a.id));
    conflict(*school, QStringLiteral("Mine 2"), QStringLiteral("Theirs 2"));
    ASSERT_TRUE(waitUntil([&] { return notices.size() == 2 && !SchoolProviderProbe::cloudWritesUnderWay(*school); }));

    QStringList copyNames;
    for (const TimetableSlot &slot : school->slots())
        if (slot.id != a.id)
            copyNames << slot.name;
    ASSERT_EQ(copyNames.size(), 2);
    EXPECT_TRUE(copyNames.at(0).startsWith(QStringLiteral("Shared (this computer, "))) << copyNames.at(0).toStdString();
    EXPECT_TRUE(copyNames.at(1).startsWith(QStringLiteral("Shared (this computer, "))) << copyNames.at(1).toStdString();
    EXPECT_NE(copyNames.at(0), copyNames.at(1));
    for (const QString &name : copyNames)
        EXPECT_TRUE(std::any_of(notices.cbegin(), notices.cend(), [&](const QString &notice) {
            return notice.contains(QStringLiteral("“%1”").arg(name));
        })) << name.toStdString();
}
