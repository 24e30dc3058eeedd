// Saves that are cut off by SIGKILL at chosen moments of their work on the writing thread: while
// the list is encoded, as soon as the temporary file exists, when it is half written, and just
// after a save completed. After each kill the store file holds either the state before the save
// or a state the program asked to save, never anything else. And a program that quits straight
// after an edit has stored it.

#include <key_value_store.h>
#include <timetable_slot.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "await_task.h"

namespace {

// A school large enough that encoding and writing it take a while.
TimetableSlot largeSlot()
{
    // The school starts as "Before", the name the test expects to read before the first kill.
    TimetableSlot slot{.id = QStringLiteral("slot-large"),
                       .name = QStringLiteral("Large"),
                       .createdAt = QDateTime::currentDateTime(),
                       .updatedAt = QDateTime::currentDateTime(),
                       .school = School{.name = QStringLiteral("Before")}};
    for (int s = 0; s < 12; ++s)
        slot.subjects.append(Subject{.id = QStringLiteral("subject-%1").arg(s), .name = QStringLiteral("Subject %1").arg(s)});
    // Class c takes subjects (c+k) mod 12 for k = 0..2, taught by teacher c mod 50 for 2, 3 and 4
    // periods. For example, class 13 gets subjects 1, 2 and 3 with teacher 13. Twenty thousand
    // such classes push the file past the 2 MiB the test asserts, so each save lasts long enough
    // to be cut off.
    for (int c = 0; c < 20000; ++c) {
        SchoolClass schoolClass{.id = QStringLiteral("class-%1").arg(c), .name = QStringLiteral("Class %1").arg(c)};
        for (int k = 0; k < 3; ++k)
            schoolClass.subjectAssignments.insert(QStringLiteral("subject-%1").arg((c + k) % 12),
                                                  {SubjectTeacherSlot{QStringLiteral("teacher-%1").arg(c % 50), 2 + k}});
        slot.classes.append(schoolClass);
    }
    return slot;
}

class SchoolSaveKillTest : public ::testing::Test
{
protected:
    // Removed together with the fixture, so each test starts in an empty directory.
    QTemporaryDir dir;
    QString storePath() const { return dir.filePath(QStringLiteral("store.json")); }

    QStringList temporaries() const
    {
        // Lists only files matching the save-temporary pattern beside store.json. The kill moments
        // use it to spot a new temporary, and the final check uses it to tell leftovers from
        // anything else.
        return QDir(dir.path()).entryList({QStringLiteral("store.json.brevanto-save-*.tmp")}, QDir::Files);
    }

    // The school name of the active slot as a fresh store reads the file; the file must read.
    QString storedSchoolName() const
    {
        const KeyValueStore store(storePath());
        // The test treats a value here as a failed read, which must not happen after any kill.
        EXPECT_FALSE(store.keptAsideFile().has_value()) << "the file could not be read";
        const QList<TimetableSlot> slots =
            TimetableSlot::listFromJson(store.getString(QStringLiteral("slots")).value_or(QString()));
        EXPECT_EQ(slots.size(), 1);
        // Gives an empty name when nothing decodes, so a broken file fails the name checks instead
        // of calling first() on an empty list.
        return slots.isEmpty() ? QString() : slots.first().school.name;
    }
};

// These are the highest round numbers the child reported; 0 means it reported none yet.
struct ChildRun
{
    qint64 lastRequested = 0;
    qint64 lastSaved = 0;
};

// Starts the saving program and kills it once killNow answers true; killNow is asked after
// every line the program writes and between them, as often as the event loop turns.
ChildRun runAndKill(const QString &storePath, const std::function<bool(const ChildRun &)> &killNow)
{
    ChildRun run;
    QProcess child;
    QByteArray pending;
    // SCHOOL_SAVE_CHILD is a string macro holding the path of the saving program.
    child.start(QStringLiteral(SCHOOL_SAVE_CHILD), {storePath});
    EXPECT_TRUE(child.waitForStarted(30000));
    // Output can arrive in partial lines, so bytes wait in pending until a newline arrives. Only
    // two-word lines update run; any other line is dropped.
    const auto readLines = [&] {
        pending += child.readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            if (words.size() != 2)
                continue;
            if (words[0] == "requested")
                run.lastRequested = words[1].toLongLong();
            else if (words[0] == "saved")
                run.lastSaved = words[1].toLongLong();
        }
    };
    QElapsedTimer waited;
    waited.start();
    bool killed = false;
    // waitForReadyRead(1) limits each turn to about a millisecond, so killNow is still polled
    // while the child is silent. The moments based on file size depend on this. Two minutes is the
    // overall limit.
    while (waited.elapsed() < 120000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(1);
        readLines();
        if (killNow(run)) {
            child.kill();
            killed = true;
            break;
        }
    }
    // The test fails if the child exits by itself or the two minutes pass without a kill; stderr
    // is shown to explain why.
    EXPECT_TRUE(killed) << "the moment to kill never came; the program wrote: " << child.readAllStandardError().toStdString();
    child.waitForFinished(30000);
    // Lines written just before the kill are read too, so run covers everything the child
    // reported.
    readLines();
    return run;
}

} // namespace

TEST_F(SchoolSaveKillTest, AKilledSaveLeavesTheOldOrTheNewFile)
{
    {
        KeyValueStore store(storePath());
        const TimetableSlot slot = largeSlot();
        awaitTask(store.setStrings({{QStringLiteral("slots"), TimetableSlot::listToJson({slot})},
                                    {QStringLiteral("activeSlotId"), slot.id}}));
    }
    const qint64 fileSize = QFileInfo(storePath()).size();
    ASSERT_GT(fileSize, 2 * 1024 * 1024);

    struct Moment
    {
        const char *name;
        std::function<bool(const ChildRun &, const QStringList &before)> reached;
    };
    // Returns the first temporary that was not there before this run, or an empty string, so
    // leftovers from earlier kills are not mistaken for this run's file.
    const auto newTemporary = [this](const QStringList &before) {
        for (const QString &name : temporaries())
            if (!before.contains(name))
                return name;
        return QString();
    };
    // The child prints "requested 3" only after "saved 2", so the first moment falls early in
    // round 3's save. The last moment comes just after round 2's save is reported.
    const Moment moments[] = {
        {"while the list is encoded", [](const ChildRun &run, const QStringList &) { return run.lastRequested >= 3; }},
        {"as soon as the temporary file exists",
         [&](const ChildRun &run, const QStringList &before) { return run.lastRequested >= 1 && !newTemporary(before).isEmpty(); }},
        {"with the temporary file half written",
         [&](const ChildRun &, const QStringList &before) {
             const QString name = newTemporary(before);
             // A temporary counts as half written once it reaches half the size of the original
             // file.
             return !name.isEmpty() && QFileInfo(dir.filePath(name)).size() >= fileSize / 2;
         }},
        {"just after a save completed", [](const ChildRun &run, const QStringList &) { return run.lastSaved >= 2; }},
    };

    // Each run starts from whatever the previous kill left, so the expected earlier state moves
    // along with it.
    QString before = storedSchoolName();
    EXPECT_EQ(before, QStringLiteral("Before"));
    // Three passes over four moments make twelve kills.
    for (int repetition = 0; repetition < 3; ++repetition) {
        for (const Moment &moment : moments) {
            SCOPED_TRACE(testing::Message() << moment.name << ", repetition " << repetition);
            const QStringList temporariesBefore = temporaries();
            const ChildRun run = runAndKill(storePath(), [&](const ChildRun &now) { return moment.reached(now, temporariesBefore); });
            const QString after = storedSchoolName();
            const QRegularExpressionMatch round = QRegularExpression(QStringLiteral("^Round (\\d+)$")).match(after);
            // Once a save has been reported, the file must name a round from lastSaved up to
            // lastRequested. For example, saved 2 and requested 3 allow Round 2 or Round 3.
            if (run.lastSaved > 0) {
                ASSERT_TRUE(round.hasMatch()) << after.toStdString();
                EXPECT_GE(round.captured(1).toLongLong(), run.lastSaved);
                EXPECT_LE(round.captured(1).toLongLong(), run.lastRequested);
            } else {
                // With no save reported, the file is either unchanged or names a round the child
                // had requested.
                EXPECT_TRUE(after == before || (round.hasMatch() && round.captured(1).toLongLong() <= run.lastRequested))
                    << after.toStdString() << " after " << before.toStdString();
            }
            before = after;
        }
    }

    // What the killed writes left behind is only their temporaries, which a later start removes
    // once they are old enough to belong to no write under way.
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.removeAll(QStringLiteral("store.json"));
    for (const QString &name : left) {
        EXPECT_TRUE(temporaries().contains(name)) << name.toStdString();
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Setting the time an hour back makes these files old enough to be removed when the store
        // opens.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    testing::internal::CaptureStdout();
    const KeyValueStore store(storePath());
    // Whatever opening the store prints is captured and thrown away.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("store.json")});
}

TEST_F(SchoolSaveKillTest, AnEditMadeJustBeforeQuittingIsStored)
{
    // Both dates are two days back.
    const QDateTime made = QDateTime::currentDateTime().addDays(-2);
    QList<TimetableSlot> good;
    for (int i = 1; i <= 4; ++i)
        good.append(TimetableSlot{.id = QStringLiteral("slot-%1").arg(i),
                                  .name = QStringLiteral("School %1").arg(i),
                                  .createdAt = made,
                                  .updatedAt = made,
                                  .school = School{.name = QStringLiteral("School %1").arg(i)}});
    // The unreadable record copies a good slot, with a new id and a createdAt that is not a date.
    Json unreadable = good.first()._toJson();
    unreadable["id"] = "slot-bad";
    unreadable["createdAt"] = "not a date";
    const struct
    {
        const char *name;
        bool withUnreadableRecord;
    } cases[] = {{"every stored record readable", false}, {"one stored record unreadable", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The directory is emptied for each case, so no store or side file carries over.
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(name));
        Json records = Json::array();
        for (const TimetableSlot &slot : good)
            records.push_back(slot._toJson());
        if (c.withUnreadableRecord)
            records.push_back(unreadable);
        {
            KeyValueStore store(storePath());
            // The records are dumped directly, so the unreadable one reaches the file as it is.
            awaitTask(store.setStrings({{QStringLiteral("slots"), json::dump(records)},
                                        {QStringLiteral("activeSlotId"), good.first().id}}));
        }

        QProcess child;
        child.start(QStringLiteral(SCHOOL_QUIT_CHILD), {storePath(), QStringLiteral("Renamed")});
        // The child quits right after asking for the rename; waitForFinished must still see it end
        // within a minute.
        ASSERT_TRUE(child.waitForFinished(60000)) << child.readAllStandardError().toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);

        const KeyValueStore store(storePath());
        const QList<TimetableSlot> stored =
            TimetableSlot::readableListFromJson(store.getString(QStringLiteral("slots")).value_or(QString())).slots;
        // Only the four good records read back, and the first carries the new name.
        ASSERT_EQ(stored.size(), 4);
        EXPECT_EQ(stored.first().school.name, QStringLiteral("Renamed"));
        // The side file must exist exactly when an unreadable record was stored.
        EXPECT_EQ(QFileInfo::exists(storePath() + QStringLiteral(".slots.unreadable")), c.withUnreadableRecord);
    }
}
