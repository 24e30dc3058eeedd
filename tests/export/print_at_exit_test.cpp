#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

// The program ends while a large print's pages are still being built: it leaves main as the
// host program does and must exit normally, not abort in the page workers. Each moment is tried
// a few times, as the workers' timing differs from run to run.
TEST(PrintAtExitTest, TheProgramEndsCleanlyWhileAPrintsPagesAreBuilt)
{
    const struct
    {
        const char *name;
        const char *leave;
        bool pagesRendered;
    } cases[] = {
        {"as soon as the progress shows", "shown", false},
        {"while pages are rendered", "pages", true},
    };
    for (const auto &c : cases) {
        for (int run = 1; run <= 3; ++run) {
            QProcess program;
            program.setProcessChannelMode(QProcess::MergedChannels);
            program.start(QStringLiteral(BREVANTO_PRINT_AT_EXIT_PROGRAM),
                          {QString::fromLatin1(c.leave)});
            ASSERT_TRUE(program.waitForStarted(30000)) << program.errorString().toStdString();
            ASSERT_TRUE(program.waitForFinished(300000)) << c.name << ": the program did not end";
            const std::string output = QString::fromUtf8(program.readAll()).toStdString();

            const QRegularExpressionMatch left =
                QRegularExpression(QStringLiteral("leaving at (Page (\\d+) of (\\d+))?"))
                    .match(QString::fromStdString(output));
            ASSERT_TRUE(left.hasMatch()) << c.name << "\n" << output;
            if (c.pagesRendered) {
                // It left while pages were being built, not after the last one.
                ASSERT_TRUE(left.hasCaptured(1)) << c.name << "\n" << output;
                EXPECT_LT(left.captured(2).toInt(), left.captured(3).toInt()) << output;
            }
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit)
                << c.name << ", run " << run << "\n" << output;
            EXPECT_EQ(program.exitCode(), 0) << c.name << ", run " << run << "\n" << output;
        }
    }
}
