/*
 * Tests the print progress dialog and the background print job. The first two tests drive
 * PrintProgress::watch with a hand-held QPromise, so each test decides when progress moves and
 * when the print ends. The helpers find the open dialog, a button and the progress label through
 * object names and labels. The third test runs PrintJob::start on the large fixture school. It
 * checks the reported page count against a separate layout of the same view, then holds a second
 * job behind a semaphore to check that a job cancelled before layout ends with no document.
 */
#include "export_fixtures.h"
#include "let_time_pass.h"

#include <linear_progress.h>
#include <modal_dialog.h>
#include <print_job.h>
#include <print_progress.h>
#include <printed_document.h>
#include <printed_views.h>
#include <timetable_lookups.h>

#include <gtest/gtest.h>

#include <QFutureWatcher>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>

#include <memory>

namespace {

// Returns null both when no dialog exists and when one exists but is closed, so waiting for null
// also covers the dialog closing.
ModalDialog *progressDialog(const QWidget &window)
{
    auto *dialog = window.findChild<ModalDialog *>(QStringLiteral("printProgress"));
    return dialog && dialog->isOpen() ? dialog : nullptr;
}

// Matches on the exact visible label; null when no button has it.
QPushButton *button(const ModalDialog &dialog, const QString &text)
{
    for (QPushButton *candidate : dialog.findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

QString progressText(const ModalDialog &dialog)
{
    const auto *label = dialog.findChild<QLabel *>(QStringLiteral("printProgressText"));
    return label ? label->text() : QString();
}

class PrintProgressTest : public ::testing::Test
{
protected:
    // Each test gets a shown 900 by 700 window; the dialog is looked up among its children.
    void SetUp() override
    {
        window.resize(900, 700);
        window.show();
    }

    QWidget window;
};

} // namespace

TEST_F(PrintProgressTest, CountsThePagesAndCancelsThePrint)
{
    QPromise<QByteArray> promise;
    promise.start();
    // The dialog does not show at once, so the test waits up to 10 seconds for it.
    PrintProgress::watch(&window, promise.future());
    ASSERT_TRUE(QTest::qWaitFor([&] { return progressDialog(window) != nullptr; }, 10000));
    ModalDialog *dialog = progressDialog(window);

    // With a range of 0 to 8 and a value of 2, the bar is expected at 2 / 8 = 0.25.
    promise.setProgressRange(0, 8);
    promise.setProgressValueAndText(2, QStringLiteral("Page 2 of 8"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return progressText(*dialog) == QStringLiteral("Page 2 of 8"); }, 10000))
        << progressText(*dialog).toStdString();
    const auto *bar = dialog->findChild<LinearProgress *>(QStringLiteral("printProgressBar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == 0.25; }, 10000)) << bar->value();

    QPushButton *cancel = button(*dialog, QStringLiteral("Cancel"));
    ASSERT_NE(cancel, nullptr);
    // Cancelling reaches the future at the click itself, so isCanceled is checked without waiting.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(promise.future().isCanceled());
    // The dialog is expected to close only once the promise finishes.
    promise.finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return progressDialog(window) == nullptr; }, 10000));
}

TEST_F(PrintProgressTest, AQuickPrintShowsNoProgress)
{
    QPromise<QByteArray> promise;
    promise.start();
    PrintProgress::watch(&window, promise.future());
    // The result and the finish both come before PrintProgress::kShowAfter has passed.
    promise.addResult(QByteArray("%PDF"));
    promise.finish();
    // Shows that the dialog does not appear once the moment before it has passed.
    letTimePass(PrintProgress::kShowAfter * 3);
    EXPECT_EQ(progressDialog(window), nullptr);
}

TEST_F(PrintProgressTest, TheJobReportsEveryPageAndStopsWhenCancelled)
{
    const export_fixtures::SchoolData data = export_fixtures::largeSchool();
    const auto makeView = [data] {
        return PrintedViews::fullView(data.pairs(), data.school,
                                      TimetableLookups(data.subjects, data.teachers));
    };
    const QSize size(1280, 720);
    // The large school can take a while, hence the 120-second wait.
    QFuture<QByteArray> done = PrintJob::start(makeView, size, 2.0);
    QFutureWatcher<QByteArray> watcher;
    watcher.setFuture(done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.isFinished(); }, 120000));
    // The same view, size, scale and smallest text size the job uses, laid out here, gives the
    // page count the job should report as its maximum, its final value and "Page n of n".
    const CapturedView view(makeView(), size, 2.0, PrintedDocument::smallestTextPixels(1280));
    const int pages = static_cast<int>(PrintedDocument::layOutPages(view).size());
    ASSERT_EQ(done.resultCount(), 1);
    EXPECT_TRUE(done.result().startsWith("%PDF"));
    EXPECT_EQ(done.progressMaximum(), pages);
    EXPECT_EQ(done.progressValue(), pages);
    EXPECT_EQ(done.progressText(), QStringLiteral("Page %1 of %1").arg(pages));

    // Held before it lays the view out, then cancelled: it ends without a document.
    auto gate = std::make_shared<QSemaphore>();
    QFuture<QByteArray> cancelled = PrintJob::start(
        [gate, makeView] {
            gate->acquire();
            return makeView();
        },
        size, 2.0);
    cancelled.cancel();
    gate->release();
    QFutureWatcher<QByteArray> cancelledWatcher;
    cancelledWatcher.setFuture(cancelled);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelledWatcher.isFinished(); }, 120000));
    EXPECT_TRUE(cancelled.isCanceled());
    // A cancelled job ends with no result at all, not an empty document.
    EXPECT_EQ(cancelled.resultCount(), 0);
}
