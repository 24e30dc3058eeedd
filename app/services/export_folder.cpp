/*
 * Finds or creates the private exports folder under the user's cache directory, writes files into
 * it atomically and copies a file to a place the user chose. ensure builds the path, creates each
 * missing folder with mode 0700, opens the last one without following a link and checks its owner
 * and mode through that open descriptor. writeFile writes into a new hidden file in the same
 * folder and renames it over the target name, while saveCopy goes through QSaveFile. Failures are
 * thrown as std::runtime_error by fail, with the system's error text appended when there is an
 * error number.
 */
#include "export_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Throws "what: <system message>", with the message taken from the error number the caller passes.
[[noreturn]] void fail(const QString &what, int error)
{
    throw std::runtime_error(
        (what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error))).toStdString());
}

// For failures that have no system error number, such as a refused name or a folder owned by
// someone else.
[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// The user's cache directory as the XDG base directories define it: a relative or empty
// XDG_CACHE_HOME is ignored, and without an absolute HOME there is none (never the root folder).
QString cacheHome()
{
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // For example, XDG_CACHE_HOME "/tmp//c/" gives "/tmp/c", and with it unset, HOME "/home/a"
    // gives "/home/a/.cache".
    if (QDir::isAbsolutePath(cache))
        return QDir::cleanPath(cache);
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home) + QStringLiteral("/.cache");
    fail(QStringLiteral("There is no folder for exported files: neither XDG_CACHE_HOME nor HOME "
                        "names an absolute folder"));
}

QString appFolderName()
{
    const QString name = QCoreApplication::applicationName();
    // Falls back to a fixed name when the application has none, so the path never gets an empty
    // segment.
    return name.isEmpty() ? QStringLiteral("brevanto") : name;
}

// Creates every missing folder of path, each for this user only.
void makeFolders(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // Calls mkdir on each prefix ending just before a '/' and on the whole path. For
    // "/h/a/exports" that is "/h", "/h/a" and "/h/a/exports". EEXIST is accepted, so existing
    // folders keep their owner and mode, and only ensure checks the last one.
    for (qsizetype end = 1; end <= encoded.size(); ++end) {
        if (end < encoded.size() && encoded[end] != '/')
            continue;
        const QByteArray folder = encoded.left(end);
        if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
            fail(QStringLiteral("Could not create the folder ") + QFile::decodeName(folder), errno);
    }
}

class Descriptor
{
public:
    // Takes ownership of fd. A negative value means nothing is held.
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Moving leaves the source at -1, so only one destructor closes the descriptor. Copying is
    // refused for the same reason.
    Descriptor(Descriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    // Closes now, so that a failure to close (a write the disk could not keep) is seen.
    int close()
    {
        const int result = ::close(m_fd);
        // Set to -1 whatever close answered, so the destructor does not close this number a second
        // time.
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// Opens folder itself, never a link in its place.
Descriptor openFolder(const QString &folder)
{
    Descriptor fd(::open(QFile::encodeName(folder).constData(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() >= 0)
        return fd;
    // Saved before lstat can overwrite errno, so the last message reports open's own failure.
    const int error = errno;
    // With O_DIRECTORY a link answers "not a directory" as well; say which it is.
    struct stat status
    {
    };
    // When lstat fails, or the name is a real folder that still could not be opened, the general
    // message with open's error is thrown.
    if (::lstat(QFile::encodeName(folder).constData(), &status) == 0) {
        if (S_ISLNK(status.st_mode))
            fail(QStringLiteral("The folder for exported files ") + folder +
                 QStringLiteral(" is a symbolic link"));
        if (!S_ISDIR(status.st_mode))
            fail(QStringLiteral("The folder for exported files ") + folder +
                 QStringLiteral(" is no folder"));
    }
    fail(QStringLiteral("Could not open the folder for exported files ") + folder, error);
}

void writeAll(int fd, const QByteArray &bytes, const QString &path)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked. The loop moves on by what was taken and retries
        // an interrupted call, so either every byte is written or an exception is thrown.
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("Could not write ") + path, errno);
        }
        data += written;
        left -= written;
    }
}

} // namespace

QString ExportFolder::ensure()
{
    // For example "/home/a/.cache/myapp/exports".
    const QString folder =
        cacheHome() + QLatin1Char('/') + appFolderName() + QStringLiteral("/exports");
    makeFolders(folder);
    // The checks below use this descriptor rather than the path again, so they concern the folder
    // that was actually opened.
    const Descriptor fd = openFolder(folder);
    struct stat status
    {
    };
    if (::fstat(fd.get(), &status) != 0)
        fail(QStringLiteral("Could not read the folder ") + folder, errno);
    if (status.st_uid != ::geteuid())
        fail(QStringLiteral("The folder for exported files ") + folder +
             QStringLiteral(" belongs to another user"));
    // Masking with 07777 compares the permission, setuid, setgid and sticky bits together. A
    // folder at 0755 is changed to 0700, and fchmod runs only when the mode differs.
    if ((status.st_mode & 07777) != 0700 && ::fchmod(fd.get(), 0700) != 0)
        fail(QStringLiteral("Could not make the folder ") + folder + QStringLiteral(" private"),
             errno);
    return folder;
}

void ExportFolder::writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    // The name must be a single path component, so the rename below stays inside the opened
    // folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        fail(QStringLiteral("Cannot write a file named \"") + name + QLatin1Char('"'));
    const QString path = folder + QLatin1Char('/') + name;
    // The temporary file and the target are both reached relative to this one descriptor, so they
    // are always in the same folder.
    const Descriptor directory = openFolder(folder);
    const QByteArray target = QFile::encodeName(name);

    // A new name of our own: O_EXCL and O_NOFOLLOW refuse anything already there.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
        // The leading dot hides the temporary file from plain listings. Only EEXIST leads to
        // another random name, at most eight times, and any other error stops at once.
        temporary = QByteArrayLiteral(".") +
                    QUuid::createUuid().toByteArray(QUuid::WithoutBraces) +
                    QByteArrayLiteral(".part");
        fd = ::openat(directory.get(), temporary.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            fail(QStringLiteral("Could not write ") + path, errno);
    }
    if (fd < 0)
        fail(QStringLiteral("Could not write ") + path, EEXIST);
    Descriptor file(fd);
    try {
        // The creation mode was narrowed by the umask at most; the file is the owner's alone.
        if (::fchmod(file.get(), 0600) != 0)
            fail(QStringLiteral("Could not write ") + path, errno);
        writeAll(file.get(), bytes, path);
        // fsync comes before the rename, so the new name points at data already on disk. close's
        // result is checked too.
        if (::fsync(file.get()) != 0 || file.close() != 0)
            fail(QStringLiteral("Could not write ") + path, errno);
        // renameat replaces the target in one step within the folder, so a reader sees either the
        // old file or the complete new one.
        if (::renameat(directory.get(), temporary.constData(), directory.get(),
                       target.constData()) != 0)
            fail(QStringLiteral("Could not write ") + path, errno);
    } catch (...) {
        ::unlinkat(directory.get(), temporary.constData(), 0);
        // Any failure removes the temporary file and passes the exception on. The target name is
        // not touched before the rename.
        throw;
    }
}

void ExportFolder::saveCopy(const QString &from, const QString &to)
{
    // Reads the whole file into memory, then writes it through QSaveFile, which replaces the
    // target only on commit. A failed open, a short write or a failed commit throws with
    // QSaveFile's error text.
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Could not read ") + from + QStringLiteral(": ") +
             source.errorString());
    const QByteArray bytes = source.readAll();
    QSaveFile copy(to);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit())
        fail(QStringLiteral("Could not save ") + to + QStringLiteral(": ") + copy.errorString());
}
