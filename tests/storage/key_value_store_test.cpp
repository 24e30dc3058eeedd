#include "catch_error.h"
#include "file_size_limit.h"
#include "other_user.h"

#include <key_value_store.h>

#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include "await_task.h"

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class KeyValueStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("nested/store.json")); }
};

TEST_F(KeyValueStoreTest, ValuesSurviveANewInstanceAndRemovalsToo)
{
    // Every character class that JSON escapes, and text beyond ASCII and the BMP.
    const QString awkward = QString::fromUtf8("ä \"quoted\" back\\slash\nline\ttab\r\b\f") +
                            QChar(0x01) + QChar(0x1F) + QString::fromUtf8(" 😀 end");
    {
        KeyValueStore store(path());
        EXPECT_EQ(store.getString(QStringLiteral("a")), std::nullopt);
        awaitTask(store.setString(QStringLiteral("a"), awkward));
        awaitTask(store.setString(QStringLiteral("b"), QStringLiteral("[1,2]")));
        awaitTask(store.setStrings({{QStringLiteral("b"), QStringLiteral("replaced")},
                                         {QStringLiteral("k\"ey"), QString()}}));
        awaitTask(store.setString(QStringLiteral("gone"), QStringLiteral("x")));
        awaitTask(store.remove(QStringLiteral("gone")));
        awaitTask(store.remove(QStringLiteral("never there")));
    }
    const KeyValueStore reopened(path());
    EXPECT_EQ(reopened.getString(QStringLiteral("a")), awkward);
    EXPECT_EQ(reopened.getString(QStringLiteral("b")), QStringLiteral("replaced"));
    EXPECT_EQ(reopened.getString(QStringLiteral("k\"ey")), QString());
    EXPECT_EQ(reopened.getString(QStringLiteral("gone")), std::nullopt);
    EXPECT_EQ(QDir(dir.filePath("nested")).entryList(QDir::Files),
              QStringList{QStringLiteral("store.json")});
}

TEST_F(KeyValueStoreTest, UnreadableFileIsKeptAsideUnderANewNameEachTime)
{
    struct Case
    {
        const char *name;
        QByteArray content;
    };
    const Case cases[] = {
        {"not JSON", "{\"slots\": \"secret-value"},
        {"not an object", "[\"secret-value\"]"},
        {"a value that is not a string", "{\"a\": \"secret-value\", \"b\": 3}"},
        {"empty file", ""},
        {"JSON followed by a NUL and more", QByteArray("{\"a\":\"secret-value\"}\0}{not json", 31)},
    };
    QStringList keptNames;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(dir.filePath("nested")));
        writeBytes(path(), c.content);

        testing::internal::CaptureStdout();
        KeyValueStore store(path());
        const std::string log = testing::internal::GetCapturedStdout();

        EXPECT_EQ(store.getString(QStringLiteral("a")), std::nullopt);
        EXPECT_FALSE(QFile::exists(path()));
        EXPECT_EQ(log.rfind("[KeyValueStore] ", 0), 0u) << log;
        EXPECT_EQ(log.find("secret-value"), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

        const QStringList kept =
            QDir(dir.filePath("nested")).entryList({QStringLiteral("store.json.*")}, QDir::Files);
        ASSERT_EQ(kept.size(), keptNames.size() + 1);
        for (const QString &name : kept) {
            if (!keptNames.contains(name)) {
                EXPECT_EQ(readBytes(dir.filePath("nested/" + name)), c.content);
                keptNames.append(name);
            }
        }
    }
}

TEST_F(KeyValueStoreTest, WriteThatFailsHalfWayKeepsThePreviousFileAndValues)
{
    KeyValueStore store(path());
    awaitTask(store.setString(QStringLiteral("a"), QStringLiteral("before")));
    const QByteArray before = readBytes(path());
    ASSERT_FALSE(before.isEmpty());

    std::exception_ptr error;
    {
        const FileSizeLimit limit(rlim_t(before.size() + 4096));
        ASSERT_TRUE(limit.active());
        error = awaitTask(catchError(store.setStrings(
                                   {{QStringLiteral("b"), QStringLiteral("small")},
                                    {QStringLiteral("a"), QString(512 * 1024, QLatin1Char('x'))}})))
                    .error;
    }

    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), KeyValueStoreError);
    EXPECT_EQ(readBytes(path()), before);
    EXPECT_EQ(store.getString(QStringLiteral("a")), QStringLiteral("before"));
    EXPECT_EQ(store.getString(QStringLiteral("b")), std::nullopt);
    EXPECT_EQ(QDir(dir.filePath("nested")).entryList(QDir::Files),
              QStringList{QStringLiteral("store.json")});
    EXPECT_EQ(KeyValueStore(path()).getString(QStringLiteral("a")), QStringLiteral("before"));
}

TEST_F(KeyValueStoreTest, SmallWriteCutShortKeepsThePreviousFile)
{
    // Small enough to be written out only when the file is completed.
    KeyValueStore store(path());
    awaitTask(store.setString(QStringLiteral("a"), QStringLiteral("before")));
    const QByteArray before = readBytes(path());
    std::exception_ptr error;
    {
        const FileSizeLimit limit(rlim_t(before.size() + 16));
        ASSERT_TRUE(limit.active());
        error = awaitTask(catchError(store.setString(QStringLiteral("b"), QString(200, QLatin1Char('x'))))).error;
    }
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), KeyValueStoreError);
    EXPECT_EQ(readBytes(path()), before);
    EXPECT_EQ(store.getString(QStringLiteral("b")), std::nullopt);
}

TEST_F(KeyValueStoreTest, LeadingByteOrderMarkOfAValueIsKept)
{
    const QString value = QChar(0xFEFF) + QStringLiteral("name");
    {
        KeyValueStore store(path());
        awaitTask(store.setStrings({{QStringLiteral("a"), value}, {QChar(0xFEFF) + QStringLiteral("k"), value}}));
    }
    const KeyValueStore reopened(path());
    EXPECT_EQ(reopened.getString(QStringLiteral("a")), value);
    EXPECT_EQ(reopened.getString(QChar(0xFEFF) + QStringLiteral("k")), value);
}

class KeyValueStoreAccessTest : public KeyValueStoreTest
{
protected:
    void SetUp() override
    {
        // The user the checks run as must reach the folder.
        setMode(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        ASSERT_TRUE(QDir().mkpath(folder()));
        writeBytes(path(), "{\"a\":\"the user's\"}");
    }
    QString folder() const { return dir.filePath(QStringLiteral("nested")); }
    static void setMode(const QString &path, QFile::Permissions permissions)
    {
        ASSERT_TRUE(QFile::setPermissions(path, permissions));
    }
};

TEST_F(KeyValueStoreAccessTest, FileThatCannotBeOpenedIsMovedAsideBeforeAnythingIsWritten)
{
    // Writable but not readable, in a folder where it can be renamed.
    ASSERT_TRUE(AsOrdinaryUser::own(folder()) && AsOrdinaryUser::own(path()));
    setMode(path(), QFile::WriteOwner);
    {
        const AsOrdinaryUser user;
        testing::internal::CaptureStdout();
        KeyValueStore store(path());
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("could not be opened"), std::string::npos) << log;
        EXPECT_EQ(store.getString(QStringLiteral("a")), std::nullopt);
        awaitTask(store.setString(QStringLiteral("b"), QStringLiteral("new")));
    }
    const QString kept = path() + QStringLiteral(".unreadable");
    setMode(kept, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(readBytes(kept), QByteArray("{\"a\":\"the user's\"}"));
    EXPECT_EQ(KeyValueStore(path()).getString(QStringLiteral("b")), QStringLiteral("new"));
}

TEST_F(KeyValueStoreAccessTest, FileThatCannotBeOpenedNorMovedIsNeverWrittenOver)
{
    // The folder stays the test's own and read-only to the user, so the file cannot be moved.
    ASSERT_TRUE(AsOrdinaryUser::own(path()));
    setMode(path(), QFile::WriteOwner);
    setMode(folder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    std::exception_ptr error;
    {
        const AsOrdinaryUser user;
        testing::internal::CaptureStdout();
        KeyValueStore store(path());
        testing::internal::GetCapturedStdout();
        error = awaitTask(catchError(store.setString(QStringLiteral("b"), QStringLiteral("new")))).error;
    }
    setMode(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setMode(path(), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), KeyValueStoreError);
    EXPECT_EQ(readBytes(path()), QByteArray("{\"a\":\"the user's\"}"));
}

TEST_F(KeyValueStoreAccessTest, FailedWriteSaysWhyInPlainWords)
{
    KeyValueStore store(path());
    {
        SCOPED_TRACE("file size limit");
        const FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.active());
        const auto result = awaitTask(catchError(store.setString(QStringLiteral("a"), QString(256 * 1024, QLatin1Char('x')))));
        ASSERT_TRUE(result.error);
        try {
            std::rethrow_exception(result.error);
        } catch (const KeyValueStoreError &failure) {
            EXPECT_EQ(failure.reason(), QStringLiteral("the data file would be larger than the system allows"));
        }
    }
    {
        SCOPED_TRACE("folder that may not be written");
        setMode(folder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        std::exception_ptr error;
        {
            const AsOrdinaryUser user;
            error = awaitTask(catchError(store.setString(QStringLiteral("a"), QStringLiteral("x")))).error;
        }
        setMode(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(error);
        try {
            std::rethrow_exception(error);
        } catch (const KeyValueStoreError &failure) {
            EXPECT_EQ(failure.reason(), QStringLiteral("Brevanto is not allowed to write to its data folder"));
        }
    }
    EXPECT_EQ(KeyValueStore(path()).getString(QStringLiteral("a")), QStringLiteral("the user's"));
}

TEST_F(KeyValueStoreTest, StaleTemporariesOfInterruptedWritesAreRemovedAtStart)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath("nested")));
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
    const auto make = [&](const QString &name, bool old) {
        const QString file = dir.filePath(QStringLiteral("nested/") + name);
        writeBytes(file, "{}");
        if (old) {
            QFile handle(file);
            ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
            ASSERT_TRUE(handle.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
    };
    make(QStringLiteral("store.json.AbCdEf"), true);
    make(QStringLiteral("store.json.x1Y2z3"), true);
    make(QStringLiteral("store.json.GhIjKl"), false);   // a write under way right now
    make(QStringLiteral("store.json.unreadable"), true);
    make(QStringLiteral("store.json.unreadable-2"), true);
    make(QStringLiteral("other.json.MnOpQr"), true);

    testing::internal::CaptureStdout();
    const KeyValueStore store(path());
    testing::internal::GetCapturedStdout();

    QStringList left = QDir(dir.filePath("nested")).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("other.json.MnOpQr"), QStringLiteral("store.json.GhIjKl"),
                                 QStringLiteral("store.json.unreadable"), QStringLiteral("store.json.unreadable-2")}));
}

TEST_F(KeyValueStoreTest, ValueKeptAsideNeverReplacesAnEarlierCopy)
{
    KeyValueStore store(path());
    awaitTask(store.setString(QStringLiteral("slots"), QStringLiteral("first")));
    const QString first = store.keepValueAside(QStringLiteral("slots"));
    awaitTask(store.setString(QStringLiteral("slots"), QStringLiteral("second")));
    const QString second = store.keepValueAside(QStringLiteral("slots"));

    EXPECT_EQ(first, path() + QStringLiteral(".slots.unreadable"));
    EXPECT_EQ(second, path() + QStringLiteral(".slots.unreadable-2"));
    EXPECT_EQ(readBytes(first), QByteArray("first"));
    EXPECT_EQ(readBytes(second), QByteArray("second"));
}

} // namespace
