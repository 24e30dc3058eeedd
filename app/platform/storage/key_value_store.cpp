#include "key_value_store.h"

#include "store_file_bytes.h"
#include "store_file_reader.h"
#include "store_files.h"

#include <QObject>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>

namespace {

void log(const QString &line)
{
    std::printf("[KeyValueStore] %s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

} // namespace

KeyValueStore::KeyValueStore(QString filePath) : m_filePath(std::move(filePath))
{
    for (const QString &removed : store_files::removeStaleTemporaries(m_filePath))
        log(QStringLiteral("Removed %1, left by an interrupted write").arg(removed));
    load();
    startWriter();
}

QString KeyValueStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/preferences.json");
}

KeyValueStore::Entry KeyValueStore::makeEntry(const QString &value)
{
    return Entry{value.toUtf8(), {}};
}

QByteArray KeyValueStore::utf8Of(const Entry &entry)
{
    if (entry.utf8)
        return *entry.utf8;
    QByteArray literal;
    for (const QByteArray &piece : entry.literal)
        literal += piece;
    // The literal was made from a value by this program, so it reads back; should a maker ever
    // give a broken one, the write that stored it already put that text in the file.
    return readStoreLiteral(literal).value_or(QByteArray());
}

void KeyValueStore::load()
{
    // A file that could not be read may still hold the user's data: it is moved aside like
    // one whose content is damaged, and never written over. So is anything else that stands in
    // its place (a FIFO, a device), which is never waited on nor read without end.
    store_file_bytes::Read read = store_file_bytes::read(m_filePath, maxFileBytes);
    if (std::holds_alternative<store_file_bytes::Missing>(read))
        return;
    if (const auto *refused = std::get_if<store_file_bytes::Refused>(&read)) {
        keepAside(refused->reason);
        return;
    }
    QByteArray bytes = std::move(std::get<QByteArray>(read));

    if (const std::optional<StoreFileText> read = readStoreFileText(bytes)) {
        // What the earlier values of a repeated key held is in the copy only: the next write
        // replaces the file.
        if (read->repeatedKey)
            keepCopyAside(bytes, "a key stands in it more than once");
        // The file's text is not needed any more; a large file would otherwise be held twice.
        bytes = QByteArray();
        Entries entries;
        for (auto it = read->values.cbegin(); it != read->values.cend(); ++it)
            entries.insert(it.key(), Entry{it.value(), {}});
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
        const std::string &text = value.get_ref<const std::string &>();
        entries.insert(decodeStoredUtf8(QByteArrayView(key.data(), qsizetype(key.size()))),
                       Entry{QByteArray(text.data(), qsizetype(text.size())), {}});
    }
    m_entries = std::move(entries);
}

void KeyValueStore::keepAside(const char *reason)
{
    const QString base = m_filePath + QStringLiteral(".unreadable");
    for (int n = 1; n <= maxKeptAsideNames; ++n) {
        const QString target = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        // Never over an existing file, which keeps earlier copies safe.
        if (store_files::renameWithoutReplacing(m_filePath, target)) {
            m_keptAsideFile = target;
            log(QStringLiteral("Could not read %1 (%2); kept it as %3 and started empty")
                    .arg(m_filePath, QString::fromLatin1(reason), target));
            return;
        }
        if (errno != EEXIST)
            break;
    }
    m_writesRefused = true;
    log(QStringLiteral("Could not read %1 (%2) nor move it aside; started empty and will not write over it")
            .arg(m_filePath, QString::fromLatin1(reason)));
}

void KeyValueStore::keepCopyAside(const QByteArray &bytes, const char *reason)
{
    try {
        const QString copy = store_files::keepCopy(m_filePath, m_filePath + QStringLiteral(".unreadable"), bytes,
                                                   maxKeptAsideNames);
        m_keptAsideFile = copy;
        m_keptAsideReason = KeptAsideReason::RepeatedKey;
        log(QStringLiteral("Could not read %1 as written (%2); kept a copy of it as %3 and took the last value of each key")
                .arg(m_filePath, QString::fromLatin1(reason), copy));
    } catch (const KeyValueStoreError &) {
        m_writesRefused = true;
        log(QStringLiteral("Could not read %1 as written (%2) nor copy it aside; took the last value of each key and "
                           "will not write over it")
                .arg(m_filePath, QString::fromLatin1(reason)));
    }
}

