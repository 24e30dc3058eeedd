/*
 * Tests loading an app module from a shared library path. A prepared test module loads and reports
 * the path it came from. A missing file, a file that is not a library, and a library without the
 * entry point each yield null and an error text that names both the cause and the path.
 */
#include <app_module.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using engine::AppModule;

TEST(AppModuleTest, LoadsAModuleWithAnEntryPoint)
{
    QString error;
    const std::unique_ptr<AppModule> module = AppModule::load(QStringLiteral(BREVANTO_TEST_APP_MODULE), error);
    ASSERT_NE(module, nullptr) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(module->path(), QStringLiteral(BREVANTO_TEST_APP_MODULE));
}

TEST(AppModuleTest, RefusesWhatCannotRun)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file has a library's name but text inside, so it passes the existence check and fails
    // only when loading is tried.
    const QString notALibrary = folder.filePath(QStringLiteral("app.so"));
    QFile file(notALibrary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a shared library\n");
    file.close();

    struct Case
    {
        const char *name;
        QString path;
        QString expectedError;
    };
    const Case cases[] = {
        {"missing file", folder.filePath(QStringLiteral("missing/app.so")), QStringLiteral("does not exist")},
        {"not a library", notALibrary, QStringLiteral("cannot be loaded")},
        {"no entry point", QStringLiteral(BREVANTO_TEST_MODULE_WITHOUT_ENTRY), QStringLiteral("has no entry point brevanto_app_main")},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_EQ(AppModule::load(c.path, error), nullptr) << c.name;
        EXPECT_TRUE(error.contains(c.expectedError)) << c.name << ": " << error.toStdString();
        // Each error must also contain the failing path.
        EXPECT_TRUE(error.contains(c.path)) << c.name << ": " << error.toStdString();
    }
}
