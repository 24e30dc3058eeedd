/*
 * Tests KeyValueStore, a string map kept in one JSON file. Values written through awaited tasks
 * must be readable by a fresh instance. A file that cannot be read is moved or copied aside under
 * a ".unreadable" name before anything replaces it. Failure cases use FileSizeLimit to cut writes
 * short, file modes and AsOrdinaryUser to deny access, and catchError to return a task's exception
 * as a value so its type and reason can be checked. Thread tests hold the store's writing thread
 * with a mutex and condition variable so that later writes queue behind it and their batching can
 * be seen.
 */
#include "catch_error.h"
#include "file_size_limit.h"
#include "other_user.h"

#include <key_value_store.h>

#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <qplatformdefs.h>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <thread>
#include <memory>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "await_task.h"

namespace {

// Returns the whole file, or empty bytes when it cannot be opened, so a missing file and an empty
// one read the same.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Replaces the file with bytes. The ASSERT returns only from this helper, and the QFile destructor
// closes the file.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each test gets a fresh temporary folder. The store path lies in "nested", which does not exist
// beforehand, so the first write must create it.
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
        // A store on a missing file reads every key as absent.
        KeyValueStore store(path());
        EXPECT_EQ(store.getString(QStringLiteral("a")), std::nullopt);
        awaitTask(store.setString(QStringLiteral("a"), awkward));
        awaitTask(store.setString(QStringLiteral("b"), QStringLiteral("[1,2]")));
        // One call replaces b and adds a key containing a quote, with a null QString as its value.
        awaitTask(store.setStrings({{QStringLiteral("b"), QStringLiteral("replaced")},
                                         {QStringLiteral("k\"ey"), QString()}}));
        awaitTask(store.setString(QStringLiteral("gone"), QStringLiteral("x")));
        awaitTask(store.remove(QStringLiteral("gone")));
        // Removing a key that was never set must not fail.
        awaitTask(store.remove(QStringLiteral("never there")));
    }
    const KeyValueStore reopened(path());
    EXPECT_EQ(reopened.getString(QStringLiteral("a")), awkward);
    EXPECT_EQ(reopened.getString(QStringLiteral("b")), QStringLiteral("replaced"));
    // The key is present; its value compares equal to QString().
    EXPECT_EQ(reopened.getString(QStringLiteral("k\"ey")), QString());
    EXPECT_EQ(reopened.getString(QStringLiteral("gone")), std::nullopt);
    // Only the store file remains, with no temporaries or copies left beside it.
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
    // Five kinds of unreadable content. Each holds a marker that must never reach the log. The
    // last uses an explicit length so that its embedded NUL and the bytes after it are kept.
    const Case cases[] = {
        {"not JSON", "{\"slots\": \"secret-value"},
        {"not an object", "[\"secret-value\"]"},
        {"a value that is not a string", "{\"a\": \"secret-value\", \"b\": 3}"},
        {"empty file", ""},
        {"JSON followed by a NUL and more", QByteArray("{\"a\":\"secret-value\"}\0}{not json", 31)},
    };
    QStringList keptNames;
    // Each pass writes over the same path. The store moves every earlier file away, so the new
    // copy must take a name not used before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(dir.filePath("nested")));
        writeBytes(path(), c.content);

        // The store's constructor logs to standard output, which is captured here to check its
        // form.
        testing::internal::CaptureStdout();
        KeyValueStore store(path());
        const std::string log = testing::internal::GetCapturedStdout();

        EXPECT_EQ(store.getString(QStringLiteral("a")), std::nullopt);
        // The unreadable file is no longer at the store path: it was moved rather than copied.
        EXPECT_FALSE(QFile::exists(path()));
        // rfind from position 0 checks that the log starts with the prefix. The lines below
        // require a single line that holds none of the file's content.
        EXPECT_EQ(log.rfind("[KeyValueStore] ", 0), 0u) << log;
        EXPECT_EQ(log.find("secret-value"), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

        const QStringList kept =
            QDir(dir.filePath("nested")).entryList({QStringLiteral("store.json.*")}, QDir::Files);
        // Exactly one new copy per case, holding that case's bytes.
        ASSERT_EQ(kept.size(), keptNames.size() + 1);
        for (const QString &name : kept) {
            if (!keptNames.contains(name)) {
                EXPECT_EQ(readBytes(dir.filePath("nested/" + name)), c.content);
                keptNames.append(name);
            }
        }
    }
}

TEST_F(KeyValueStoreTest, RepeatedKeyTakesItsLastValueOnceTheFileIsCopiedAside)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath("nested")));
    // The same key appears twice. The test expects the later value to win, and the file to be
    // copied rather than moved because it still parsed.
    const QByteArray file = "{\"slots\":\"secret-list\",\"activeSlotId\":\"a\",\"slots\":\"[]\"}";
    writeBytes(path(), file);

    testing::internal::CaptureStdout();
    KeyValueStore store(path());
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(store.getString(QStringLiteral("slots")), QStringLiteral("[]"));
    EXPECT_EQ(store.getString(QStringLiteral("activeSlotId")), QStringLiteral("a"));
    // The copy's name is the store path plus ".unreadable".
    const QString copy = path() + QStringLiteral(".unreadable");
    EXPECT_EQ(store.keptAsideFile(), copy);
    EXPECT_EQ(readBytes(copy), file);
    EXPECT_EQ(readBytes(path()), file) << "the file stays until a write replaces it";
    EXPECT_EQ(log.rfind("[KeyValueStore] ", 0), 0u) << log;
    EXPECT_EQ(log.find("secret-list"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

    // The first write replaces the original file, after which a new instance finds nothing to keep
    // aside.
    awaitTask(store.setString(QStringLiteral("activeSlotId"), QStringLiteral("b")));
    const KeyValueStore again(path());
    EXPECT_EQ(again.keptAsideFile(), std::nullopt);
    EXPECT_EQ(again.getString(QStringLiteral("slots")), QStringLiteral("[]"));
    EXPECT_EQ(again.getString(QStringLiteral("activeSlotId")), QStringLiteral("b"));
    // The copy outlives that rewrite.
    EXPECT_EQ(readBytes(copy), file);
}

// Something other than a file of the user's in place of the store file: the store never waits
// on it nor reads it without end, and it is set aside like a file that cannot be read.
TEST_F(KeyValueStoreTest, WhatIsNotARegularFileOfBoundedSizeIsSetAsideWithoutWaiting)
{
    // make builds the thing at the store path, and reason is text the single log line must
    // contain.
    struct Case
    {
        const char *name;
        std::function<void(const QString &at)> make;
        const char *reason;
    };
    const Case cases[] = {
        {"a FIFO", [](const QString &at) { ASSERT_EQ(mkfifo(QFile::encodeName(at).constData(), 0600), 0); },
         "not a regular file"},
        {"a link to an endless device", [](const QString &at) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at)); },
         "not a regular file"},
        {"a link to a FIFO",
         [this](const QString &at) {
             const QString fifo = dir.filePath(QStringLiteral("fifo"));
             ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(fifo, at));
         },
         "not a regular file"},
        {"a file larger than any the program writes",
         [](const QString &at) {
             QFile file(at);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("{\"a\":\"");
             ASSERT_TRUE(file.resize(qint64(1) << 30)); // sparse: takes no room on the disk
         },
         "larger than"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every pass starts from empty folders. System and Hidden are listed so that FIFOs and
        // links are removed too.
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden))
            QFile::remove(dir.filePath(name));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("nested")));
        for (const QString &name : QDir(dir.filePath("nested")).entryList(QDir::Files | QDir::System | QDir::Hidden))
            QFile::remove(dir.filePath("nested/" + name));
        c.make(path());
        // lstat records the inode of the FIFO or link itself, not what it points to, so the check
        // below can tell that this very entry was renamed.
        QT_STATBUF before{};
        ASSERT_EQ(QT_LSTAT(QFile::encodeName(path()).constData(), &before), 0);

        // Should opening wait on a FIFO, this lets it go on after a while, as a failure.
        std::mutex mutex;
        std::condition_variable openedChanged;
        bool opened = false;
        bool waited = false;
        // Waits up to 20 seconds for the store to be built. Otherwise it marks the test as having
        // waited, then opens and closes the path for writing without blocking, which lets a reader
        // stuck on a FIFO go on.
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (openedChanged.wait_for(lock, std::chrono::seconds(20), [&] { return opened; }))
                return;
            waited = true;
            const int writer = ::open(QFile::encodeName(path()).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        });
        testing::internal::CaptureStdout();
        const auto store = std::make_unique<KeyValueStore>(path());
        const std::string log = testing::internal::GetCapturedStdout();
        {
            // Set under the mutex, so the watchdog's predicate cannot miss it between its check
            // and its wait.
            const std::lock_guard lock(mutex);
            opened = true;
        }
        openedChanged.notify_all();
        watchdog.join();
        EXPECT_FALSE(waited) << "opening the store waited";

        const QString aside = path() + QStringLiteral(".unreadable");
        EXPECT_EQ(store->keptAsideFile(), aside);
        QT_STATBUF kept{};
        ASSERT_EQ(QT_LSTAT(QFile::encodeName(aside).constData(), &kept), 0);
        // The same inode under the aside name means the entry was renamed, not copied or followed.
        EXPECT_EQ(kept.st_ino, before.st_ino) << "the thing itself is set aside";
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

        // Afterwards a write creates a regular store file that a new instance can read.
        awaitTask(store->setString(QStringLiteral("a"), QStringLiteral("new")));
        EXPECT_EQ(KeyValueStore(path()).getString(QStringLiteral("a")), QStringLiteral("new"));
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
        // The limit is 4096 bytes above the current file, so writing can start but a
        // 512K-character value cannot fit.
        const FileSizeLimit limit(rlim_t(before.size() + 4096));
        ASSERT_TRUE(limit.active());
        // b and the large a go in one write, which must fail as a whole.
        error = awaitTask(catchError(store.setStrings(
                                   {{QStringLiteral("b"), QStringLiteral("small")},
                                    {QStringLiteral("a"), QString(512 * 1024, QLatin1Char('x'))}})))
                    .error;
    }

    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), KeyValueStoreError);
    // Neither the file nor the in-memory values change: b stays absent and no temporary is left.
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
        // Only 16 bytes above the current size, while b's value is 200 characters.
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
    // U+FEFF at the start of a value or key, where a reader could take it for a byte-order mark,
    // must survive a round trip.
    const QString value = QChar(0xFEFF) + QStringLiteral("name");
    {
        KeyValueStore store(path());
        awaitTask(store.setStrings({{QStringLiteral("a"), value}, {QChar(0xFEFF) + QStringLiteral("k"), value}}));
    }
    const KeyValueStore reopened(path());
    EXPECT_EQ(reopened.getString(QStringLiteral("a")), value);
    EXPECT_EQ(reopened.getString(QChar(0xFEFF) + QStringLiteral("k")), value);
}

// Before each test, opens the temporary folder to other users and seeds store.json with one value,
// the user's data that every failure case must keep.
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
    // The ASSERT returns only from this static helper, so the test goes on after a failure.
    static void setMode(const QString &path, QFile::Permissions permissions)
    {
        ASSERT_TRUE(QFile::setPermissions(path, permissions));
    }
};

TEST_F(KeyValueStoreAccessTest, FileThatCannotBeOpenedIsMovedAsideBeforeAnythingIsWritten)
{
    // Writable but not readable, in a folder where it can be renamed.
    ASSERT_TRUE(AsOrdinaryUser::own(folder()) && AsOrdinaryUser::own(path()));
    // Write-only for its owner, so the other user cannot open it for reading.
    setMode(path(), QFile::WriteOwner);
    {
        // The store is built and written to while the AsOrdinaryUser object lives.
        const AsOrdinaryUser user;
        testing::internal::CaptureStdout();
        KeyValueStore store(path());
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("could not be opened"), std::string::npos) << log;
        EXPECT_EQ(store.getString(QStringLiteral("a")), std::nullopt);
        // The write succeeds because the unopenable file was moved aside first.
        awaitTask(store.setString(QStringLiteral("b"), QStringLiteral("new")));
    }
    const QString kept = path() + QStringLiteral(".unreadable");
    // Made readable again so that the test can check the copy holds the original bytes.
    setMode(kept, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(readBytes(kept), QByteArray("{\"a\":\"the user's\"}"));
    EXPECT_EQ(KeyValueStore(path()).getString(QStringLiteral("b")), QStringLiteral("new"));
}

TEST_F(KeyValueStoreAccessTest, FileThatCannotBeOpenedNorMovedIsNeverWrittenOver)
{
    // The folder stays the test's own and read-only to the user, so the file cannot be moved.
    ASSERT_TRUE(AsOrdinaryUser::own(path()));
    setMode(path(), QFile::WriteOwner);
    // The folder loses its write right, so nothing can be renamed or created in it.
    setMode(folder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    std::exception_ptr error;
    {
        const AsOrdinaryUser user;
        testing::internal::CaptureStdout();
        KeyValueStore store(path());
        // The log is dropped; only the write's failure matters here.
        testing::internal::GetCapturedStdout();
        error = awaitTask(catchError(store.setString(QStringLiteral("b"), QStringLiteral("new")))).error;
    }
    // Modes are restored before the checks, so the test can read the file and the temporary folder
    // can be removed.
    setMode(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setMode(path(), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), KeyValueStoreError);
    EXPECT_EQ(readBytes(path()), QByteArray("{\"a\":\"the user's\"}"));
}

TEST_F(KeyValueStoreAccessTest, FailedWriteSaysWhyInPlainWords)
{
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    const QFile::Permissions writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                        QFile::ExeOther;
    // Each case sets modes for the folder and the file and an optional size limit. It then tries
    // either setString or keepValueAside and names the reason text expected.
    struct Case
    {
        const char *name;
        QFile::Permissions folderMode;
        QFile::Permissions fileMode;
        rlim_t sizeLimit; // 0: none
        bool copyAside;   // keep the value aside instead of writing the file
        QString reason;
    };
    const Case cases[] = {
        {"file size limit", writable, QFile::ReadOwner | QFile::WriteOwner, 64 * 1024, false,
         QStringLiteral("the data file would be larger than the system allows")},
        {"folder that may not be written", readOnly, QFile::ReadOwner | QFile::WriteOwner, 0, false,
         QStringLiteral("Brevanto is not allowed to write to its data folder")},
        {"data file made read-only", writable, QFile::ReadOwner | QFile::ReadOther, 0, false,
         QStringLiteral("Brevanto's data file is read-only")},
        {"copy aside in a folder that may not be written", readOnly, QFile::ReadOwner | QFile::WriteOwner, 0, true,
         QStringLiteral("Brevanto is not allowed to write to its data folder")},
    };
    // One store serves every case; since each write fails, the file holds "the user's" value
    // throughout.
    KeyValueStore store(path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(AsOrdinaryUser::own(folder()) && AsOrdinaryUser::own(path()));
        setMode(folder(), c.folderMode);
        setMode(path(), c.fileMode);
        std::exception_ptr error;
        {
            // RLIM_INFINITY when the case sets no limit, so the file size is left unbounded.
            const FileSizeLimit limit(c.sizeLimit ? c.sizeLimit : RLIM_INFINITY);
            const AsOrdinaryUser user;
            // The 256K-character value is larger than the 64K limit of the first case.
            error = c.copyAside ? awaitTask(catchError(store.keepValueAside(QStringLiteral("a")))).error
                                : awaitTask(catchError(store.setString(QStringLiteral("a"),
                                                                       QString(256 * 1024, QLatin1Char('x')))))
                                      .error;
        }
        setMode(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setMode(path(), QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(error);
        // Any other exception type escapes the try and fails the test; reason() holds the
        // plain-language text.
        try {
            std::rethrow_exception(error);
        } catch (const KeyValueStoreError &failure) {
            EXPECT_EQ(failure.reason(), c.reason);
        }
        // No temporary or copy is left in the folder.
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("store.json")});
    }
    EXPECT_EQ(KeyValueStore(path()).getString(QStringLiteral("a")), QStringLiteral("the user's"));
}

// Writes queued behind one under way are written together; when the disk refuses that write,
// every one of them failed, and each caller must hear so, not only the first.
TEST_F(KeyValueStoreAccessTest, EveryWriteOfARefusedBatchIsToldItFailed)
{
    struct Case
    {
        const char *name;
        QFile::Permissions folderMode;
        rlim_t sizeLimit; // 0: none
    };
    const Case cases[] = {
        {"folder that may not be written", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther, 0},
        {"file size limit",
         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther, 64 * 1024},
    };
    KeyValueStore store(path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(AsOrdinaryUser::own(folder()) && AsOrdinaryUser::own(path()));
        // The writing thread is held until the writes are queued, so that they form one batch.
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool release = false;
        // The job given to runInTurn signals entered and then blocks until release, so that the
        // writes made after it must queue.
        QCoro::Task<Caught> holder = catchError(store.runInTurn([&] {
            std::unique_lock lock(mutex);
            entered = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        }));
        {
            std::unique_lock lock(mutex);
            // Waits until that job is running on the writing thread.
            changed.wait(lock, [&] { return entered; });
        }
        // Three changes are queued behind the held job: a large set, a small set and the removal
        // of a key that does not exist.
        std::vector<QCoro::Task<Caught>> writes;
        writes.push_back(catchError(store.setString(QStringLiteral("a"), QString(256 * 1024, QLatin1Char('x')))));
        writes.push_back(catchError(store.setString(QStringLiteral("b"), QStringLiteral("second"))));
        writes.push_back(catchError(store.remove(QStringLiteral("c"))));
        // The folder is made read-only after the writes are queued but before release, so the
        // whole batch meets the refusal.
        setMode(folder(), c.folderMode);
        std::vector<std::exception_ptr> errors;
        {
            const FileSizeLimit limit(c.sizeLimit ? c.sizeLimit : RLIM_INFINITY);
            const AsOrdinaryUser user;
            {
                const std::lock_guard lock(mutex);
                release = true;
            }
            changed.notify_all();
            // The held job itself must succeed.
            EXPECT_FALSE(awaitTask(std::move(holder)).error);
            for (QCoro::Task<Caught> &write : writes)
                errors.push_back(awaitTask(std::move(write)).error);
        }
        setMode(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setMode(path(), QFile::ReadOwner | QFile::WriteOwner);
        for (std::size_t i = 0; i < errors.size(); ++i) {
            SCOPED_TRACE(i);
            // Each write must get an error, the small set and the removal included.
            ASSERT_TRUE(errors[i]) << "told that it was stored";
            EXPECT_THROW(std::rethrow_exception(errors[i]), KeyValueStoreError);
        }
        EXPECT_EQ(readBytes(path()), QByteArray("{\"a\":\"the user's\"}"));
    }
}

// Where the file that could not be read cannot be moved aside, because every name the store
// would move it to is taken, the folder itself still takes a new file: the store must refuse its
// writes on its own, or the file it could not read is replaced.
TEST_F(KeyValueStoreAccessTest, FileThatCouldNotBeReadNorMovedIsNotReplacedWhereTheFolderTakesWrites)
{
    // Every name the store tries for the copy beside the file.
    constexpr int namesTried = 1000;
    struct Case
    {
        const char *name;
        QByteArray content;
        bool unopenable; // else damaged, but readable
    };
    const Case cases[] = {
        {"file that is not JSON", QByteArray("{\"a\":\"the user's\", broken"), false},
        {"file that cannot be opened", QByteArray("{\"a\":\"the user's\"}"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder on each pass, since the pass before filled it with copies.
        QDir(folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder()));
        writeBytes(path(), c.content);
        // Fills ".unreadable", then "-2" up to "-1000", which are the names the test takes to be
        // the store's candidates.
        for (int n = 1; n <= namesTried; ++n)
            writeBytes(path() + QStringLiteral(".unreadable") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)),
                       "an earlier copy");
        ASSERT_TRUE(AsOrdinaryUser::own(folder()) && AsOrdinaryUser::own(path()));
        // Write-only makes the file unopenable; otherwise it stays readable but holds broken JSON.
        setMode(path(), c.unopenable ? QFile::WriteOwner : QFile::ReadOwner | QFile::WriteOwner);
        std::exception_ptr error;
        {
            const AsOrdinaryUser user;
            testing::internal::CaptureStdout();
            KeyValueStore store(path());
            testing::internal::GetCapturedStdout();
            // If the store still found a free name, this case would no longer test what it is
            // meant to.
            ASSERT_EQ(store.keptAsideFile(), std::nullopt) << "moved aside after all: take more names";
            error = awaitTask(catchError(store.setString(QStringLiteral("b"), QStringLiteral("new")))).error;
        }
        setMode(path(), QFile::ReadOwner | QFile::WriteOwner);
        // The write must fail, and the file must keep its content.
        EXPECT_TRUE(error) << "told that it was stored";
        EXPECT_EQ(readBytes(path()), c.content);
    }
}

TEST_F(KeyValueStoreTest, OnlyItsOwnStaleUnlockedTemporariesAreRemovedAtStart)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath("nested")));
    // An hour back, which the cases below treat as stale.
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
    // The pattern of the store's own temporaries, with %1 filled by 32 hex digits.
    const QString own = QStringLiteral("store.json.brevanto-save-%1.tmp");
    const QString hex = QStringLiteral("0123456789abcdef0123456789abcdef");
    struct Case
    {
        QString name;
        bool old;
        bool removed;
    };
    // Only the first case is expected to go: old, exactly named and unlocked. The rest are recent,
    // locked by another holder, off by a digit or a suffix, named for another file, or the user's
    // own files.
    const Case cases[] = {
        {own.arg(hex), true, true},
        {own.arg(QStringLiteral("fedcba9876543210fedcba9876543210")), false, false}, // a write under way
        {own.arg(QStringLiteral("00000000000000000000000000000000")), true, false},  // held by another writer
        // The user's own files beside the store, however they are named.
        {QStringLiteral("store.json.backup"), true, false},
        {QStringLiteral("store.json.before"), true, false},
        {QStringLiteral("store.json.2024v1"), true, false},
        {QStringLiteral("store.json.AbCdEf"), true, false},
        {own.arg(hex.left(31)), true, false},
        {own.arg(hex) + QStringLiteral(".bak"), true, false},
        {QStringLiteral("store.json.unreadable"), true, false},
        {QStringLiteral("other.json.brevanto-save-%1.tmp").arg(hex), true, false},
    };
    for (const Case &c : cases) {
        const QString file = dir.filePath(QStringLiteral("nested/") + c.name);
        writeBytes(file, "{}");
        // The modification time is moved back an hour through an open handle.
        if (c.old) {
            QFile handle(file);
            ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
            ASSERT_TRUE(handle.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
    }
    // Another writer holds its temporary locked for as long as it writes.
    const QByteArray held = QFile::encodeName(dir.filePath(QStringLiteral("nested/") + cases[2].name));
    // flock takes an exclusive lock without waiting, as a writer would hold it, and the lock lasts
    // until holder is closed.
    const int holder = ::open(held.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    testing::internal::CaptureStdout();
    const KeyValueStore store(path());
    const std::string log = testing::internal::GetCapturedStdout();
    ::close(holder);

    for (const Case &c : cases)
        EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("nested/") + c.name)), !c.removed) << c.name.toStdString();
    // The one removal is logged by name, on a single line.
    EXPECT_NE(log.find(cases[0].name.toStdString()), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(KeyValueStoreTest, ValueKeptAsideNeverReplacesAnEarlierCopyAndIsKeptOnce)
{
    KeyValueStore store(path());
    awaitTask(store.setString(QStringLiteral("slots"), QStringLiteral("first")));
    // Keeping aside again without a change returns the same copy rather than writing a new one.
    const QString first = awaitTask(store.keepValueAside(QStringLiteral("slots")));
    EXPECT_EQ(awaitTask(store.keepValueAside(QStringLiteral("slots"))), first);
    awaitTask(store.setString(QStringLiteral("slots"), QStringLiteral("second")));
    // After the value changes, the next copy takes "-2" and leaves the first in place.
    const QString second = awaitTask(store.keepValueAside(QStringLiteral("slots")));
    EXPECT_EQ(awaitTask(store.keepValueAside(QStringLiteral("slots"))), second);

    EXPECT_EQ(first, path() + QStringLiteral(".slots.unreadable"));
    EXPECT_EQ(second, path() + QStringLiteral(".slots.unreadable-2"));
    EXPECT_EQ(readBytes(first), QByteArray("first"));
    EXPECT_EQ(readBytes(second), QByteArray("second"));
    QStringList files = QDir(dir.filePath("nested")).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{QStringLiteral("store.json"), QStringLiteral("store.json.slots.unreadable"),
                                  QStringLiteral("store.json.slots.unreadable-2")}));
}

TEST_F(KeyValueStoreTest, CopyThatFailsLeavesNothingBehindAndTheNextOneTakesTheFirstName)
{
    KeyValueStore store(path());
    // 64K characters against a 16K limit, so every copy attempt fails part way.
    const QString value(64 * 1024, QLatin1Char('v'));
    awaitTask(store.setString(QStringLiteral("slots"), value));
    // Three failed tries, each leaving no partial copy behind, so the first name is still free
    // afterwards.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        const FileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(limit.active());
        const Caught result = awaitTask(catchError(store.keepValueAside(QStringLiteral("slots"))));
        ASSERT_TRUE(result.error);
        try {
            std::rethrow_exception(result.error);
        } catch (const KeyValueStoreError &failure) {
            EXPECT_EQ(failure.reason(), QStringLiteral("the data file would be larger than the system allows"));
        }
        EXPECT_EQ(QDir(dir.filePath("nested")).entryList(QDir::Files), QStringList{QStringLiteral("store.json")});
    }
    // Without the limit, the copy takes the first name, ".slots.unreadable", and holds the value
    // as UTF-8.
    const QString kept = awaitTask(store.keepValueAside(QStringLiteral("slots")));
    EXPECT_EQ(kept, path() + QStringLiteral(".slots.unreadable"));
    EXPECT_EQ(readBytes(kept), value.toUtf8());
}

TEST_F(KeyValueStoreTest, WritesRunOnAnotherThreadInOrderAndTheLatestQueuedStateWins)
{
    KeyValueStore store(path());
    // The first write's maker holds the writing thread until every other write is queued.
    std::mutex mutex;
    std::condition_variable released;
    bool entered = false;
    bool release = false;
    // Atomic because the makers run on the writing thread while the test reads these values.
    std::atomic<QThread *> makerThread = nullptr;
    std::atomic<int> madeTimes[4] = {};
    // Builds a value maker for Change::make that records its thread and call count; with hold set,
    // it blocks the writing thread until release.
    const auto maker = [&](int n, bool hold) {
        return [&, n, hold] {
            makerThread = QThread::currentThread();
            if (hold) {
                std::unique_lock lock(mutex);
                entered = true;
                released.notify_all();
                released.wait(lock, [&] { return release; });
            }
            ++madeTimes[n];
            // The made value is the text "made n", with the second member left empty.
            return KeyValueStore::MadeValue{QStringLiteral("made %1").arg(n), {}};
        };
    };

    std::vector<QCoro::Task<Caught>> tasks;
    // The first write, whose maker holds the writing thread.
    tasks.push_back(catchError(store.write({KeyValueStore::Change::make(QStringLiteral("a"), maker(0, true))})));
    {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return entered; });
    }
    // While the thread is held, a from this write is replaced by a later state before its turn, b
    // goes from b1 to b2, and c is removed and then made.
    tasks.push_back(catchError(store.write({KeyValueStore::Change::make(QStringLiteral("a"), maker(1, false)),
                                         KeyValueStore::Change::set(QStringLiteral("b"), QStringLiteral("b1"))})));
    tasks.push_back(catchError(store.setString(QStringLiteral("b"), QStringLiteral("b2"))));
    tasks.push_back(catchError(store.write({KeyValueStore::Change::make(QStringLiteral("a"), maker(2, false)),
                                         KeyValueStore::Change::remove(QStringLiteral("c"))})));
    tasks.push_back(catchError(store.write({KeyValueStore::Change::make(QStringLiteral("c"), maker(3, false))})));
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    for (QCoro::Task<Caught> &task : tasks)
        EXPECT_FALSE(awaitTask(std::move(task)).error);

    // The makers ran off the test's thread.
    EXPECT_NE(makerThread.load(), QThread::currentThread());
    EXPECT_EQ(madeTimes[0], 1);
    EXPECT_EQ(madeTimes[1], 0) << "replaced by a later state before its turn";
    EXPECT_EQ(madeTimes[2], 1);
    EXPECT_EQ(madeTimes[3], 1);
    const KeyValueStore reopened(path());
    // a comes from the third maker, b from the last set, and c from the maker queued after its
    // removal.
    EXPECT_EQ(reopened.getString(QStringLiteral("a")), QStringLiteral("made 2"));
    EXPECT_EQ(reopened.getString(QStringLiteral("b")), QStringLiteral("b2"));
    EXPECT_EQ(reopened.getString(QStringLiteral("c")), QStringLiteral("made 3"));
    // The live store agrees with the reopened one.
    EXPECT_EQ(store.getString(QStringLiteral("a")), QStringLiteral("made 2"));
}

} // namespace
