#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Keeps a secret text per key across restarts: in the system keychain, and where no keychain
// answers, in a file of its own that only the user may read (0600, in a 0700 folder). File
// names are derived from the key, so no key can point outside the folder.
class TokenStore
{
public:
    struct Options
    {
        QString folder;          // for the files; tests pass a folder of their own
        QString keychainService; // the service name of the keychain entries
        bool useKeychain = true;
    };

    explicit TokenStore(Options options);

    // The folder "auth" under the app's per-user data location.
    static QString defaultFolder();

    // nullopt when nothing is kept under the key. Throws AuthError when the file is unreadable.
    QCoro::Task<std::optional<QString>> read(const QString &key) const;
    // Throws AuthError when neither the keychain nor the file takes it.
    QCoro::Task<void> write(const QString &key, const QString &secret) const;
    QCoro::Task<void> remove(const QString &key) const;

    // Where the file for the key lives, whether or not it exists.
    QString filePath(const QString &key) const;

private:
    QCoro::Task<std::optional<QString>> readKeychain(const QString &key) const;
    QCoro::Task<bool> writeKeychain(const QString &key, const QString &secret) const;
    QCoro::Task<void> removeKeychain(const QString &key) const;
    std::optional<QString> readFile(const QString &key) const;
    void writeFile(const QString &key, const QString &secret) const;
    void removeFile(const QString &key) const;
    void ensureFolder() const;

    Options m_options;
};
