#include <guarded_application.h>

#include <gtest/gtest.h>

// The test main for binaries that check event delivery under the host program's application
// object, which the shared test main does not create.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    engine::GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
