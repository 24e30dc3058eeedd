#include "kept_slot_file.h"

#include <json_support.h>
#include <user_file_name.h>

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

#include <stdexcept>

QString keepSlotInFolder(const QString &folder, const TimetableSlot &slot, const QString &name)
{
    QDir dir(folder);
    const QString subfolder = QStringLiteral("kept timetables");
    if (!dir.mkpath(subfolder))
        throw std::runtime_error("cannot make the folder for kept timetables");
    // Characters that some file systems refuse become hyphens; the name is cut to what the file
    // system takes and kept apart from the files already there.
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f\\x7f]"));
    const QString base = QString(name).replace(refused, QStringLiteral("-"));
    const QString folderPath = dir.filePath(subfolder);
    const QString path =
        folderPath + QLatin1Char('/') + UserFileName::unique(folderPath, base, QStringLiteral(".json"));

    TimetableSlot kept = slot;
    kept.name = name;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    file.write(json::dump(kept._toJson()).toUtf8());
    if (!file.commit())
        throw std::runtime_error(file.errorString().toStdString());
    return path;
}
