#include "key_value_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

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
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return it.value();
}

QCoro::Task<> KeyValueStore::setString(QString key, QString value)
{
    // The new content goes to disk first; memory follows only once the file holds it.
    QMap<QString, QString> next = m_values;
    next.insert(key, value);
    writeFile(next);
    m_values = std::move(next);
    co_return;
}

QCoro::Task<> KeyValueStore::remove(QString key)
{
    if (!m_values.contains(key))
        co_return;
    QMap<QString, QString> next = m_values;
    next.remove(key);
    writeFile(next);
    m_values = std::move(next);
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
    QMap<QString, QString> values;
    for (const auto &[key, value] : document.items()) {
        if (!value.is_string()) {
            keepAside("a value is not a string");
            return;
        }
        values.insert(fromUtf8(key), fromUtf8(value.get_ref<const std::string &>()));
    }
    m_values = std::move(values);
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

void KeyValueStore::writeFile(const QMap<QString, QString> &values) const
{
    nlohmann::json document = nlohmann::json::object();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        document[utf8(it.key())] = utf8(it.value());
    const std::string text =
        document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath()))
        throw KeyValueStoreError("Could not create the folder " + utf8(info.absolutePath()));

    // QSaveFile writes a temporary file beside the target, syncs it and renames it over the
    // target only when every byte arrived; on any failure the target stays untouched.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw KeyValueStoreError("Could not open " + utf8(m_filePath) +
                                 " for writing: " + utf8(file.errorString()));
    const qint64 written = file.write(text.data(), qint64(text.size()));
    if (written != qint64(text.size())) {
        const QString error = file.errorString();
        file.cancelWriting();
        throw KeyValueStoreError("Could not write " + utf8(m_filePath) + ": " + utf8(error));
    }
    if (!file.commit())
        throw KeyValueStoreError("Could not write " + utf8(m_filePath) + ": " +
                                 utf8(file.errorString()));
}
