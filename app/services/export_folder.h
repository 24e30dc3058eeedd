#pragma once

#include <QByteArray>
#include <QString>

// The folder that exported files are written into: "exports" in the app's folder of the user's
// cache directory ($XDG_CACHE_HOME, or ~/.cache). It belongs to this user alone (mode 0700), so
// no other user can create, replace or link a name in it, and the files in it are readable by
// their owner only. Failures throw std::runtime_error with a reason the user can read.
class ExportFolder
{
public:
    ExportFolder() = delete;

    // The folder's path, created when missing. Refuses a cache directory that is not named by
    // an absolute path, and a folder that is a symbolic link, is no folder or belongs to someone
    // else; a folder of this user that others may enter is closed to them first.
    static QString ensure();

    // Writes bytes as folder/name (mode 0600), replacing whatever that name held: the bytes go
    // into a new file that is renamed over the name, so a link there is replaced, never followed,
    // and a failed write leaves the old file as it was.
    static void writeFile(const QString &folder, const QString &name, const QByteArray &bytes);

    // Copies an exported file to the place the user chose for it, replacing what is there.
    static void saveCopy(const QString &from, const QString &to);
};
