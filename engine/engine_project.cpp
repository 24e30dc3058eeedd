/*
 * Builds project paths: the fixed layout of a data folder, and paths resolved against a base
 * folder.
 */
#include "engine_project.h"

#include <QDir>

namespace engine {

EngineProject EngineProject::fromDataDirectory(const QString &dataDirectory)
{
    return EngineProject{
        .assetsPath = dataDirectory + QStringLiteral("/assets"),
        .appModulePath = dataDirectory + QStringLiteral("/app.so"),
        .entrypointArguments = {},
    };
}

QString EngineProject::resolvedPath(const QString &path, const QString &baseDirectory)
{
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    // cleanPath folds away dot segments, so base /opt/app with ../data gives /opt/data.
    return QDir::cleanPath(QDir(baseDirectory).filePath(path));
}

} // namespace engine
