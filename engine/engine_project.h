#pragma once

#include <QByteArrayList>
#include <QString>

namespace engine {

// What the engine is to run. Paths may stay relative: they are taken from the folder of the
// running program, so that the program finds its data wherever it is installed or started from.
struct EngineProject
{
    QString assetsPath;
    QString appModulePath;
    // UTF-8, without the program name; handed to the app module's entry point as they are.
    QByteArrayList entrypointArguments;

    // The layout of a data folder: "<data>/assets" and "<data>/app.so".
    static EngineProject fromDataDirectory(const QString &dataDirectory);

    // A relative path taken from baseDirectory; an absolute one as it is.
    static QString resolvedPath(const QString &path, const QString &baseDirectory);
};

} // namespace engine
