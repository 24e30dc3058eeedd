#include "catch_error.h"
#include "file_size_limit.h"

#include <key_value_store.h>

#include <QCoroTask>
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

} // namespace
