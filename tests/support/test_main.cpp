#include <QApplication>

#include <gtest/gtest.h>

// Every test binary runs with a Qt application object, so that event loops, timers and
// coroutines work as they do in the app. Widgets render offscreen unless told otherwise.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
