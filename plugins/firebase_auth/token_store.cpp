#include "token_store.h"

#include "auth_error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace {

constexpr auto ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto ownerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

AuthError storageError(const QString &what)
{
    return AuthError(QStringLiteral("keychain-error"), what);
}

// Runs a keychain job to its end. The job is released through the event loop, since the wait
// resumes inside the job's finished signal.
template<typename Job>
QCoro::Task<std::pair<QKeychain::Error, QString>> runJob(Job *job)
{
    const QPointer<Job> guard = job;
    const auto release = qScopeGuard([guard] {
        if (guard)
            guard->deleteLater();
    });
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>)
        co_return std::pair{job->error(), job->textData()};
    else
        co_return std::pair{job->error(), QString()};
}

} // namespace

TokenStore::TokenStore(Options options)
    : m_options(std::move(options))
{
}

QString TokenStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/auth");
}

QString TokenStore::filePath(const QString &key) const
{
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(m_options.folder).filePath(QString::fromLatin1(digest.left(32)) + QStringLiteral(".token"));
}

QCoro::Task<std::optional<QString>> TokenStore::read(const QString &key) const
{
    if (m_options.useKeychain) {
        const std::optional<QString> secret = co_await readKeychain(key);
        if (secret)
            co_return secret;
    }
    co_return readFile(key);
}

QCoro::Task<void> TokenStore::write(const QString &key, const QString &secret) const
{
    // Kept apart from the condition: GCC 12 mis-builds a co_await inside "&&".
    bool inKeychain = false;
    if (m_options.useKeychain)
        inKeychain = co_await writeKeychain(key, secret);
    if (inKeychain) {
        // A copy left in a file from a time without keychain would outlive a later sign-out there.
        removeFile(key);
        co_return;
    }
    writeFile(key, secret);
}

QCoro::Task<void> TokenStore::remove(const QString &key) const
{
    if (m_options.useKeychain)
        co_await removeKeychain(key);
    removeFile(key);
}

QCoro::Task<std::optional<QString>> TokenStore::readKeychain(const QString &key) const
{
    auto *job = new QKeychain::ReadPasswordJob(m_options.keychainService);
    job->setKey(key);
    const auto [error, secret] = co_await runJob(job);
    if (error != QKeychain::NoError)
        co_return std::nullopt;
    co_return secret;
}

QCoro::Task<bool> TokenStore::writeKeychain(const QString &key, const QString &secret) const
{
    auto *job = new QKeychain::WritePasswordJob(m_options.keychainService);
    job->setKey(key);
    job->setTextData(secret);
    const auto [error, unused] = co_await runJob(job);
    co_return error == QKeychain::NoError;
}

QCoro::Task<void> TokenStore::removeKeychain(const QString &key) const
{
    auto *job = new QKeychain::DeletePasswordJob(m_options.keychainService);
    job->setKey(key);
    co_await runJob(job);
}

std::optional<QString> TokenStore::readFile(const QString &key) const
{
    QFile file(filePath(key));
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw storageError(QStringLiteral("The kept sign-in could not be read."));
    return QString::fromUtf8(file.readAll());
}

void TokenStore::writeFile(const QString &key, const QString &secret) const
{
    ensureFolder();
    QSaveFile file(filePath(key));
    // The temporary file that becomes the token file is made owner-only before the secret goes in.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnlyFile))
        throw storageError(QStringLiteral("The sign-in could not be kept."));
    file.write(secret.toUtf8());
    if (!file.commit())
        throw storageError(QStringLiteral("The sign-in could not be kept."));
}

void TokenStore::removeFile(const QString &key) const
{
    QFile::remove(filePath(key));
}

void TokenStore::ensureFolder() const
{
    const QFileInfo info(m_options.folder);
    if (!info.exists()) {
        const QDir folder(m_options.folder);
        QDir().mkpath(info.absolutePath());
        // Created owner-only from the start, so that it is never open to others in between.
        if (!QDir().mkdir(folder.absolutePath(), ownerOnlyFolder) && !folder.exists())
            throw storageError(QStringLiteral("The folder for the kept sign-in could not be made."));
    }
    // A folder that already existed is made private too (chmod is idempotent).
    if (!QFile::setPermissions(m_options.folder, ownerOnlyFolder))
        throw storageError(QStringLiteral("The folder for the kept sign-in could not be made private."));
}
