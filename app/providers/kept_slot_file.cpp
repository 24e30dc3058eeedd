#include "kept_slot_file.h"

#include <json_support.h>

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
    // Characters that some file systems refuse become hyphens.
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString base = QString(name).replace(refused, QStringLiteral("-"));
    QString path = dir.filePath(subfolder + QLatin1Char('/') + base + QStringLiteral(".json"));
    for (int n = 2; QFile::exists(path); ++n)
        path = dir.filePath(subfolder + QLatin1Char('/') + base + QStringLiteral(" %1.json").arg(n));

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
