/*
 * Checks how a project derives its paths from a data directory, and how resolvedPath turns a path
 * into an absolute one against a base folder.
 */
#include <engine_project.h>

#include <gtest/gtest.h>

using engine::EngineProject;

TEST(EngineProjectTest, DataDirectoryLayout)
{
    const EngineProject project = EngineProject::fromDataDirectory(QStringLiteral("data"));
    // From "data" the assets folder is "data/assets" and the module "data/app.so", with no
    // entry-point arguments by default.
    EXPECT_EQ(project.assetsPath, QStringLiteral("data/assets"));
    EXPECT_EQ(project.appModulePath, QStringLiteral("data/app.so"));
    EXPECT_TRUE(project.entrypointArguments.isEmpty());
}

TEST(EngineProjectTest, ResolvedPath)
{
    struct Case
    {
        const char *name;
        QString path;
        QString base;
        QString expected;
    };
    // Relative paths are joined to the base, absolute ones are kept as they are, and "." and ".."
    // segments are removed: "./data/../data/app.so" under "/opt/brevanto/" becomes
    // "/opt/brevanto/data/app.so" with no doubled slash.
    const Case cases[] = {
        {"relative from the program's folder", "data/app.so", "/opt/brevanto", "/opt/brevanto/data/app.so"},
        {"absolute stays", "/srv/app.so", "/opt/brevanto", "/srv/app.so"},
        {"dot segments cleaned", "./data/../data/app.so", "/opt/brevanto/", "/opt/brevanto/data/app.so"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EngineProject::resolvedPath(c.path, c.base), c.expected) << c.name;
}
