#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The files of the key-value store, written with the system's own calls so that a failure is
// told with the error number of exactly the call that failed. Safe to call from any thread.
// Failures throw KeyValueStoreError.
namespace store_files {

// A write in progress goes through "<store file name>.brevanto-save-<32 hex digits>.tmp" beside
// the store file: a name nobody gives a file of their own, so that only these are ever removed.
bool isTemporaryName(const QString &storeFileName, const QString &name);

// Replaces the content of the file at path by the pieces, one after another. The file is at
// every moment either its previous or its complete new content, also when the process is killed
// part way; the new content is on the disk before the call returns.
void replaceFile(const QString &path, const QList<QByteArray> &pieces);

// Copies bytes into a file of its own named base, or base-2, base-3 ... up to maxNames, never
// over an existing file. A file among them that already holds exactly these bytes is the copy, so
// each content is kept once. Returns the copy's path. A copy that fails leaves nothing behind.
QString keepCopy(const QString &storePath, const QString &base, const QByteArray &bytes, int maxNames);

// Moves the file at from to the name to, but only while no file has that name. False when one has.
bool renameWithoutReplacing(const QString &from, const QString &to);

// Removes the temporaries that writes cut off by the end of their process left beside the store
// file: files with the temporary's name only, older than a minute, which no process holds locked
// (a write holds its temporary locked until it ends). Returns the paths removed.
QStringList removeStaleTemporaries(const QString &storePath);

} // namespace store_files
