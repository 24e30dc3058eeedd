#include "store_files.h"

#include "key_value_store_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStorageInfo>

#include <array>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store_files {

namespace {

const QString temporaryMarker = QStringLiteral(".brevanto-save-");
const QString temporarySuffix = QStringLiteral(".tmp");
constexpr int randomBytes = 16;
// A temporary this young may belong to a write that has not locked it yet.
constexpr qint64 staleTemporaryAgeSeconds = 60;

// Where a call failed: the error numbers for "not allowed" mean different things for the data
// file itself and for its folder.
enum class Place
{
    File,
    Folder
};

std::string utf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// What went wrong, in words a user understands. error is the errno of the failed call, taken
// straight after it; neededBytes decides for an unknown error whether the disk ran full.
QString plainReason(int error, Place place, const QString &folder, qint64 neededBytes)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full");
    case EROFS:
        return QStringLiteral("the disk that holds Brevanto's data is read-only");
    case EACCES:
    case EPERM:
        return place == Place::File ? QStringLiteral("Brevanto's data file is read-only")
                                    : QStringLiteral("Brevanto is not allowed to write to its data folder");
    case EFBIG:
        return QStringLiteral("the data file would be larger than the system allows");
    default:
        break;
    }
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < neededBytes)
        return QStringLiteral("the disk is full");
    return QStringLiteral("the disk could not be written to");
}

[[noreturn]] void fail(const char *action, const QString &path, int error, Place place, qint64 neededBytes)
{
    throw KeyValueStoreError(std::string(action) + " " + utf8(path) + ": " + std::system_category().message(error),
                             plainReason(error, place, QFileInfo(path).absolutePath(), neededBytes));
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString randomHex()
{
    std::array<quint32, randomBytes / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char *>(words.data()), randomBytes).toHex();
}

// Closes the descriptor once, whatever path leaves the scope.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    void take(int fd)
    {
        reset();
        m_fd = fd;
    }
    // The result of close, which for some file systems is the first word of a failed write.
    int close() { return ::close(std::exchange(m_fd, -1)); }
    void reset()
    {
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
    }

private:
    int m_fd;
};

// A temporary file being written: created new, locked at once so that no start-up clean-up of
// another copy of the program removes it, and removed again unless it was committed.
class Temporary
{
public:
    Temporary(const QString &folder, const QString &storeFileName, mode_t mode, bool exactMode, qint64 size)
        : m_size(size)
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            m_path = folder + QLatin1Char('/') + storeFileName + temporaryMarker + randomHex() + temporarySuffix;
            const int fd = ::open(native(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
            if (fd < 0) {
                const int error = errno;
                if (error == EEXIST)
                    continue;
                fail("Could not create", m_path, error, Place::Folder, size);
            }
            m_fd.take(fd);
            m_created = true;
            // Without locks on this file system the age of the file still protects it.
            ::flock(fd, LOCK_EX | LOCK_NB);
            if (exactMode)
                ::fchmod(fd, mode);
            return;
        }
        fail("Could not create", m_path, EEXIST, Place::Folder, size);
    }

    ~Temporary()
    {
        m_fd.reset();
        if (m_created)
            ::unlink(native(m_path).constData());
    }

    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    const QString &path() const { return m_path; }

    void write(const QByteArray &bytes)
    {
        const char *data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(m_fd.get(), data, std::size_t(left));
            if (written < 0) {
                const int error = errno;
                if (error == EINTR)
                    continue;
                fail("Could not write", m_path, error, Place::File, m_size);
            }
            data += written;
            left -= written;
        }
    }

    // Everything on the disk and the descriptor closed; only the name is left to give.
    void finish()
    {
        if (::fsync(m_fd.get()) != 0) {
            const int error = errno;
            fail("Could not write", m_path, error, Place::File, m_size);
        }
        if (m_fd.close() != 0) {
            const int error = errno;
            fail("Could not write", m_path, error, Place::File, m_size);
        }
    }

    // The file now has its final name and is no longer this object's to remove.
    void committed() { m_created = false; }

private:
    QString m_path;
    Descriptor m_fd;
    bool m_created = false;
    qint64 m_size;
};

void makeFolder(const QString &folder, qint64 neededBytes)
{
    struct stat info{};
    if (::stat(native(folder).constData(), &info) == 0)
        return;
    const QString parent = QFileInfo(folder).path();
    if (parent != folder)
        makeFolder(parent, neededBytes);
    if (::mkdir(native(folder).constData(), 0777) != 0) {
        const int error = errno;
        if (error != EEXIST)
            fail("Could not create the folder", folder, error, Place::Folder, neededBytes);
    }
}

// Makes the folder's new entry durable too; a failure only weakens that and is not reported.
void syncFolder(const QString &folder)
{
    const Descriptor fd(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

bool holdsExactly(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    constexpr qint64 chunk = 1 << 20;
    for (qint64 offset = 0; offset < bytes.size(); offset += chunk) {
        const QByteArray part = file.read(chunk);
        if (part.isEmpty() || QByteArrayView(bytes).sliced(offset, part.size()) != QByteArrayView(part))
            return false;
    }
    return file.read(1).isEmpty();
}

qint64 totalSize(const QList<QByteArray> &pieces)
{
    qint64 size = 0;
    for (const QByteArray &piece : pieces)
        size += piece.size();
    return size;
}

} // namespace

bool isTemporaryName(const QString &storeFileName, const QString &name)
{
    static const QString hexDigits = QStringLiteral("[0-9a-f]{%1}").arg(randomBytes * 2);
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(storeFileName + temporaryMarker) + hexDigits +
        QRegularExpression::escape(temporarySuffix)));
    return pattern.match(name).hasMatch();
}

void replaceFile(const QString &path, const QList<QByteArray> &pieces)
{
    const qint64 size = totalSize(pieces);
    // A link is followed, so that the file it names is the one replaced.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString target = canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
    const QString folder = QFileInfo(target).absolutePath();
    makeFolder(folder, size);

    mode_t mode = 0666;
    bool exactMode = false;
    struct stat info{};
    if (::stat(native(target).constData(), &info) == 0) {
        // A file the user made read-only is left as it is, although the folder would allow
        // replacing it.
        const int probe = ::open(native(target).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (probe < 0) {
            const int error = errno;
            fail("Could not open for writing", target, error, Place::File, size);
        }
        ::close(probe);
        mode = info.st_mode & 07777;
        exactMode = true;
    } else if (const int error = errno; error != ENOENT) {
        fail("Could not look at", target, error, Place::Folder, size);
    }

    Temporary temporary(folder, QFileInfo(path).fileName(), mode, exactMode, size);
    for (const QByteArray &piece : pieces)
        temporary.write(piece);
    temporary.finish();
    if (::rename(native(temporary.path()).constData(), native(target).constData()) != 0) {
        const int error = errno;
        fail("Could not replace", target, error, Place::Folder, size);
    }
    temporary.committed();
    syncFolder(folder);
}

bool renameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = native(from);
    const QByteArray destination = native(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, destination.constData(), RENAME_NOREPLACE) == 0)
        return true;
    int error = errno;
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP)
        return false;
    // A file system without that kind of rename: a second name, then the first one goes.
    if (::link(source.constData(), destination.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    error = errno;
    if (error != EPERM && error != EOPNOTSUPP)
        return false;
    // Nor links: the check and the rename are then two steps, as good as it gets there.
    struct stat info{};
    if (::lstat(destination.constData(), &info) == 0 || errno != ENOENT) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), destination.constData()) == 0;
}

QString keepCopy(const QString &storePath, const QString &base, const QByteArray &bytes, int maxNames)
{
    const QString folder = QFileInfo(base).absolutePath();
    makeFolder(folder, bytes.size());
    for (int n = 1; n <= maxNames; ++n) {
        const QString target = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        struct stat info{};
        if (::lstat(native(target).constData(), &info) == 0) {
            if (S_ISREG(info.st_mode) && holdsExactly(target, bytes))
                return target;
            continue;
        }
        if (const int error = errno; error != ENOENT)
            fail("Could not look at", target, error, Place::Folder, bytes.size());

        Temporary temporary(folder, QFileInfo(storePath).fileName(), 0666, false, bytes.size());
        temporary.write(bytes);
        temporary.finish();
        if (renameWithoutReplacing(temporary.path(), target)) {
            temporary.committed();
            syncFolder(folder);
            return target;
        }
        const int error = errno;
        // Taken meanwhile by somebody else: the next name is tried.
        if (error == EEXIST)
            continue;
        fail("Could not create", target, error, Place::Folder, bytes.size());
    }
    throw KeyValueStoreError("No free name beside " + utf8(storePath),
                             QStringLiteral("the data folder is cluttered with old copies"));
}

QStringList removeStaleTemporaries(const QString &storePath)
{
    const QFileInfo info(storePath);
    const QString storeFileName = info.fileName();
    const qint64 staleBefore = QDateTime::currentSecsSinceEpoch() - staleTemporaryAgeSeconds;
    QStringList removed;
    const QStringList names = QDir(info.absolutePath())
                                  .entryList({storeFileName + temporaryMarker + QLatin1Char('*')},
                                             QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isTemporaryName(storeFileName, name))
            continue;
        const QString path = info.absoluteDir().filePath(name);
        const Descriptor fd(::open(native(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
        struct stat file{};
        if (fd.get() < 0 || ::fstat(fd.get(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_mtime >= staleBefore)
            continue;
        // A write under way holds its temporary locked, in this process or another.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::unlink(native(path).constData()) == 0)
            removed.append(path);
    }
    return removed;
}

} // namespace store_files
