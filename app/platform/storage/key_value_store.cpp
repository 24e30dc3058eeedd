#include "key_value_store.h"

#include "store_file_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringDecoder>

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <cstdio>

namespace {

constexpr int maxKeptAsideNames = 1000;
// A temporary file this old cannot belong to a write still under way.
constexpr qint64 staleTemporaryAgeSeconds = 60;

void log(const QString &line)
{
    std::printf("[KeyValueStore] %s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

std::string utf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// How each byte appears inside a JSON string: 0 as itself, 'u' as \u00XX, any other value as
// a backslash and that character.
constexpr std::array<char, 256> escapeTable = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = 'u';
    table['"'] = '"';
    table['\\'] = '\\';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    table['\b'] = 'b';
    table['\f'] = 'f';
    return table;
}();

// The text as a JSON string literal in UTF-8. The stored values are large JSON texts with a
// quote every few characters, so the escapes are counted first and every byte goes straight
// into a buffer of the final size: this is the hot part of a write.
QByteArray jsonLiteral(const QString &text)
{
    static constexpr char hex[] = "0123456789abcdef";
    const QByteArray bytes = text.toUtf8();
    const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *const end = begin + bytes.size();

    qsizetype extra = 0;
    for (const unsigned char *p = begin; p != end; ++p) {
        const char e = escapeTable[*p];
        extra += e == 0 ? 0 : e == 'u' ? 5 : 1;
    }

    QByteArray out(bytes.size() + extra + 2, Qt::Uninitialized);
    char *o = out.data();
    *o++ = '"';
    for (const unsigned char *p = begin; p != end; ++p) {
        const char e = escapeTable[*p];
        if (e == 0) {
            *o++ = char(*p);
            continue;
        }
        *o++ = '\\';
        *o++ = e;
        if (e == 'u') {
            *o++ = '0';
            *o++ = '0';
            *o++ = hex[*p >> 4];
            *o++ = hex[*p & 0xF];
        }
    }
    *o = '"';
    return out;
}

// Decodes exactly what was stored: QString::fromUtf8 would drop a leading U+FEFF.
QString fromUtf8(const std::string &text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
}

// What went wrong with a write, in words a user understands. error is the errno of the failed
// call; neededBytes decides for an unknown error whether the disk ran full.
QString plainReason(int error, const QString &folder, qint64 neededBytes)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full");
    case EROFS:
        return QStringLiteral("the disk that holds Brevanto's data is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("Brevanto is not allowed to write to its data folder");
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

} // namespace

KeyValueStore::KeyValueStore(QString filePath) : m_filePath(std::move(filePath))
{
    removeStaleTemporaries();
    load();
}

QString KeyValueStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/preferences.json");
}

std::optional<QString> KeyValueStore::getString(const QString &key) const
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        return std::nullopt;
    return it->value;
}

QCoro::Task<> KeyValueStore::setString(QString key, QString value)
{
    return setStrings({{std::move(key), std::move(value)}});
}

QCoro::Task<> KeyValueStore::setStrings(QList<std::pair<QString, QString>> values)
{
    // The new content goes to disk first; memory follows only once the file holds it.
    Entries next = m_entries;
    for (const auto &[key, value] : values)
        next.insert(key, makeEntry(value));
    writeFile(next);
    m_entries = std::move(next);
    co_return;
}

QCoro::Task<> KeyValueStore::remove(QString key)
{
    if (!m_entries.contains(key))
        co_return;
    Entries next = m_entries;
    next.remove(key);
    writeFile(next);
    m_entries = std::move(next);
}

KeyValueStore::Entry KeyValueStore::makeEntry(const QString &value)
{
    return Entry{value, jsonLiteral(value)};
}

void KeyValueStore::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    // A file that could not be read may still hold the user's data: it is moved aside like
    // one whose content is damaged, and never written over.
    if (!file.open(QIODevice::ReadOnly)) {
        keepAside("it could not be opened");
        return;
    }
    QByteArray bytes = file.readAll();
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    if (readFailed) {
        keepAside("it could not be read to the end");
        return;
    }

    if (const std::optional<QMap<QString, QString>> values = readStoreFileText(bytes)) {
        // The file's text is not needed any more; a large file would otherwise be held twice.
        bytes = QByteArray();
        Entries entries;
        for (auto it = values->cbegin(); it != values->cend(); ++it)
            entries.insert(it.key(), makeEntry(it.value()));
        m_entries = std::move(entries);
        return;
    }

    // Anything else goes through a general parser, which also tells why a file cannot be read.
    // Parser messages quote the file's text, so only a fixed reason is ever logged. The parser takes a NUL for the end of its
    // input, and JSON text never holds a raw one.
    const auto document =
        bytes.contains('\0')
            ? nlohmann::json(nlohmann::json::value_t::discarded)
            : nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (document.is_discarded()) {
        keepAside("it is not JSON");
        return;
    }
    if (!document.is_object()) {
        keepAside("it is not a JSON object");
        return;
    }
    Entries entries;
    for (const auto &[key, value] : document.items()) {
        if (!value.is_string()) {
            keepAside("a value is not a string");
            return;
        }
        entries.insert(fromUtf8(key), makeEntry(fromUtf8(value.get_ref<const std::string &>())));
    }
    m_entries = std::move(entries);
}

void KeyValueStore::keepAside(const char *reason)
{
    const QString base = m_filePath + QStringLiteral(".unreadable");
    for (int n = 1; n <= maxKeptAsideNames; ++n) {
        const QString target = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        // QFile::rename never replaces an existing file, which keeps earlier copies safe.
        if (!QFileInfo::exists(target) && QFile::rename(m_filePath, target)) {
            log(QStringLiteral("Could not read %1 (%2); kept it as %3 and started empty")
                    .arg(m_filePath, QString::fromLatin1(reason), target));
            return;
        }
    }
    m_writesRefused = true;
    log(QStringLiteral("Could not read %1 (%2) nor move it aside; started empty and will not write over it")
            .arg(m_filePath, QString::fromLatin1(reason)));
}

void KeyValueStore::removeStaleTemporaries() const
{
    // An atomic write goes through "<file>.XXXXXX" beside the file; one that was cut off by the
    // end of the process leaves it behind.
    const QFileInfo info(m_filePath);
    const QRegularExpression ownTemporary(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(info.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-staleTemporaryAgeSeconds);
    QDirIterator entries(info.absolutePath(), {info.fileName() + QStringLiteral(".*")},
                         QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        if (!ownTemporary.match(entry.fileName()).hasMatch() || entry.lastModified().toUTC() >= staleBefore)
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            log(QStringLiteral("Removed %1, left by an interrupted write").arg(entry.absoluteFilePath()));
    }
}

QString KeyValueStore::keepValueAside(const QString &key) const
{
    const std::optional<QString> value = getString(key);
    const QByteArray bytes = value.value_or(QString()).toUtf8();
    const QString base = m_filePath + QLatin1Char('.') + key + QStringLiteral(".unreadable");
    const QString folder = QFileInfo(m_filePath).absolutePath();
    for (int n = 1; n <= maxKeptAsideNames; ++n) {
        const QString target = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        QFile file(target);
        errno = 0;
        // NewOnly fails for an existing name, so an earlier copy is never replaced.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(target))
                continue;
            const int error = errno;
            throw KeyValueStoreError("Could not create " + utf8(target) + ": " + utf8(file.errorString()),
                                     plainReason(error, folder, bytes.size()));
        }
        errno = 0;
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            const int error = errno;
            const QString message = file.errorString();
            file.remove();
            throw KeyValueStoreError("Could not write " + utf8(target) + ": " + utf8(message),
                                     plainReason(error, folder, bytes.size()));
        }
        return target;
    }
    throw KeyValueStoreError("No free name beside " + utf8(m_filePath),
                             QStringLiteral("the data folder is cluttered with old copies"));
}

void KeyValueStore::writeFile(const Entries &entries) const
{
    qsizetype size = 2;
    for (const Entry &entry : entries)
        size += entry.literal.size() + 64;
    QByteArray text;
    text.reserve(size);
    text.append('{');
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        if (it != entries.constBegin())
            text.append(',');
        text.append(jsonLiteral(it.key()));
        text.append(':');
        text.append(it->literal);
    }
    text.append('}');

    const QFileInfo info(m_filePath);
    const QString folder = info.absolutePath();
    if (m_writesRefused)
        throw KeyValueStoreError("Not writing over " + utf8(m_filePath) + ", whose content was not read",
                                 QStringLiteral("the saved data could not be read and is left untouched"));
    errno = 0;
    if (!QDir().mkpath(folder)) {
        const int error = errno;
        throw KeyValueStoreError("Could not create the folder " + utf8(folder),
                                 plainReason(error, folder, text.size()));
    }

    // QSaveFile writes a temporary file beside the target, syncs it and renames it over the
    // target only when every byte arrived; on any failure the target stays untouched. errno is
    // taken straight after the failing call, before anything else can change it.
    QSaveFile file(m_filePath);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const int error = errno;
        throw KeyValueStoreError("Could not open " + utf8(m_filePath) + " for writing: " +
                                     utf8(file.errorString()),
                                 plainReason(error, folder, text.size()));
    }
    // The last part of the file is written out by flush, checked here: commit would rename the
    // file even when that part could not be written.
    errno = 0;
    if (file.write(text) != qint64(text.size()) || !file.flush()) {
        const int error = errno;
        const QString message = file.errorString();
        file.cancelWriting();
        throw KeyValueStoreError("Could not write " + utf8(m_filePath) + ": " + utf8(message),
                                 plainReason(error, folder, text.size()));
    }
    errno = 0;
    if (!file.commit()) {
        const int error = errno;
        throw KeyValueStoreError("Could not write " + utf8(m_filePath) + ": " + utf8(file.errorString()),
                                 plainReason(error, folder, text.size()));
    }
}
