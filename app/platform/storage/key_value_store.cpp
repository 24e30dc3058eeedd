#include "key_value_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>

namespace {

constexpr int maxKeptAsideNames = 1000;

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

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

KeyValueStore::KeyValueStore(QString filePath) : m_filePath(std::move(filePath))
{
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
    if (!file.open(QIODevice::ReadOnly)) {
        // Left where it is: an unreadable but possibly intact file must not be replaced, and
        // the first write will fail loudly instead.
        log(QStringLiteral("Could not open %1: %2").arg(m_filePath, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    // Parser messages quote the file's text, so only a fixed reason is ever logged.
    const auto document =
        nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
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
    log(QStringLiteral("Could not read %1 (%2) nor move it aside; started empty")
            .arg(m_filePath, QString::fromLatin1(reason)));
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
    if (!QDir().mkpath(info.absolutePath()))
        throw KeyValueStoreError("Could not create the folder " + utf8(info.absolutePath()));

    // QSaveFile writes a temporary file beside the target, syncs it and renames it over the
    // target only when every byte arrived; on any failure the target stays untouched.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw KeyValueStoreError("Could not open " + utf8(m_filePath) +
                                 " for writing: " + utf8(file.errorString()));
    const qint64 written = file.write(text);
    if (written != qint64(text.size())) {
        const QString error = file.errorString();
        file.cancelWriting();
        throw KeyValueStoreError("Could not write " + utf8(m_filePath) + ": " + utf8(error));
    }
    if (!file.commit())
        throw KeyValueStoreError("Could not write " + utf8(m_filePath) + ": " +
                                 utf8(file.errorString()));
}
