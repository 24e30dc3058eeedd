#include "store_file_bytes.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store_file_bytes {

namespace {

// Closes the descriptor however the read ends.
class _Descriptor
{
public:
    explicit _Descriptor(int fd) : m_fd(fd) {}
    ~_Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    _Descriptor(const _Descriptor &) = delete;
    _Descriptor &operator=(const _Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

Read read(const QString &path, qint64 maxBytes)
{
    // Without O_NONBLOCK, opening a FIFO waits until something opens it for writing.
    const _Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return errno == ENOENT ? Read(Missing{}) : Read(Refused{"it could not be opened"});
    struct stat status{};
    if (::fstat(file.get(), &status) != 0)
        return Refused{"it could not be opened"};
    if (!S_ISREG(status.st_mode))
        return Refused{"it is not a regular file"};
    if (status.st_size > maxBytes)
        return Refused{"it is larger than any data file Brevanto writes"};

    // Read to its end, which may lie beyond the size it had a moment ago; one byte more than
    // allowed tells a file that grew too large.
    QByteArray bytes(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                return Refused{"it is larger than any data file Brevanto writes"};
            bytes.resize(qMin(bytes.size() * 2, qsizetype(maxBytes) + 1));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + filled, std::size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Refused{"it could not be read to the end"};
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maxBytes)
        return Refused{"it is larger than any data file Brevanto writes"};
    bytes.truncate(filled);
    return bytes;
}

} // namespace store_file_bytes
