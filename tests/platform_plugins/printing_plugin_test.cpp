/*
 * Tests the printing plug-in's layoutPdf call. A PDF made in memory is sent through the messenger
 * and the plug-in shows a print dialog. Each test drives that dialog through its child widgets'
 * object names, either rejecting it or printing to a PDF file. The printed file is then checked
 * with the poppler helpers for its page count, page shape, rendered pixels and embedded image
 * sizes. A long job also shows a progress dialog that can cancel it, and a table of bad arguments
 * checks the answered error codes.
 */
#include "await_task.h"
#include "poppler.h"

#include <channel_call.h>
#include <messenger.h>
#include <method_channel.h>
#include <platform_exception.h>
#include <plugin_registrar.h>
#include <printing.h>
#include <printing_plugin.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The first visible top-level print dialog, or null while none is shown.
QPrintDialog *shownPrintDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QPrintDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// A landscape A4 document of `pages` pages, each a black bar across its top half.
QByteArray landscapeDocument(int pages)
{
    // The writer draws into this buffer, so the PDF is built in memory and never touches the disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // With no margins, the painted rectangle starts at the page's corner, and half the writer's
    // height is exactly the top half of the page.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    QPainter painter(&writer);
    // newPage comes before every page except the first, since the writer already starts on one;
    // for 3 pages it runs twice.
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.fillRect(QRect(0, 0, writer.width(), writer.height() / 2), Qt::black);
    }
    // Ending the painter finishes the PDF, so the bytes are complete only after this line.
    painter.end();
    return bytes;
}

// Chooses printing to a PDF file at `path` in the shown dialog and accepts it.
void printToFile(QPrintDialog &dialog, const QString &path)
{
    // Found by object name; if the widget is missing, the ASSERT ends this helper without
    // accepting the dialog.
    auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
    ASSERT_NE(printers, nullptr);
    // The last entry of the list is printing to a PDF file.
    printers->setCurrentIndex(printers->count() - 1);
    auto *fileName = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    ASSERT_NE(fileName, nullptr);
    fileName->setText(path);
    dialog.accept();
}

// The same search, applied to the progress dialog that a long print shows.
QProgressDialog *shownProgressDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QProgressDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

class PrintingPluginTest : public ::testing::Test
{
protected:
    // Unlike the share tests, no private bus is set up; the plug-in is registered on the messenger
    // before each test.
    void SetUp() override { PrintingPluginRegisterWithRegistrar(&registrar); }

    engine::Messenger messenger;
    engine::PluginRegistrar registrar{&messenger, QStringLiteral("PrintingPlugin")};
};

} // namespace

TEST_F(PrintingPluginTest, PrintsEveryPageToAFileChosenInTheDialog)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("printed.pdf"));
    // No name is given, so the dialog's printer is expected to carry "Document"; its page size and
    // orientation are expected to match the document's.
    auto printed = Printing::layoutPdf(&messenger, landscapeDocument(2));

    ASSERT_TRUE(QTest::qWaitFor([] { return shownPrintDialog() != nullptr; }, 5000));
    QPrintDialog *dialog = shownPrintDialog();
    EXPECT_EQ(dialog->printer()->docName(), QStringLiteral("Document"));
    EXPECT_EQ(dialog->printer()->pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(dialog->printer()->pageLayout().orientation(), QPageLayout::Landscape);
    auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
    ASSERT_NE(printers, nullptr);
    // The last entry of the list is printing to a PDF file.
    printers->setCurrentIndex(printers->count() - 1);
    auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
    ASSERT_NE(fileName, nullptr);
    fileName->setText(output);
    dialog->accept();

    // The answer says where the file went.
    const PrintOutcome outcome = awaitTask(std::move(printed));
    EXPECT_TRUE(outcome.printed);
    EXPECT_EQ(outcome.filePath, output);
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    const poppler::Info info = poppler::info(pdf);
    EXPECT_EQ(info.pages, 2);
    // A width above the height shows that the landscape pages stayed landscape in the output.
    EXPECT_GT(info.pageSize.width(), info.pageSize.height());
    // The printed pages show the document's: dark above, light below.
    const QList<QImage> pages = poppler::render(pdf, 30);
    ASSERT_EQ(pages.size(), 2);
    for (const QImage &page : pages) {
        // The sample at a quarter of the height lies in the black bar and must be darker than 64
        // of 255; the sample at three quarters lies below the bar and must be lighter than 192.
        EXPECT_LT(qGray(page.pixel(page.width() / 2, page.height() / 4)), 64);
        EXPECT_GT(qGray(page.pixel(page.width() / 2, page.height() * 3 / 4)), 192);
    }
}

TEST_F(PrintingPluginTest, PrintingToAFileProposesTheJobsNameAndPrintsAtMost300Dpi)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("printed.pdf"));
    auto printed = Printing::layoutPdf(&messenger, landscapeDocument(1),
                                       QStringLiteral("Riverside_School_Grade_7A.pdf"));
    ASSERT_TRUE(QTest::qWaitFor([] { return shownPrintDialog() != nullptr; }, 5000));
    QPrintDialog *dialog = shownPrintDialog();
    auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
    ASSERT_NE(fileName, nullptr);
    // The given name is proposed in the dialog's file field after a folder, which is checked by
    // the text ending in a slash followed by the job's name.
    EXPECT_TRUE(fileName->text().endsWith(QStringLiteral("/Riverside_School_Grade_7A.pdf")))
        << fileName->text().toStdString();
    printToFile(*dialog, output);
    EXPECT_TRUE(awaitTask(std::move(printed)).printed);

    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QSize> images = poppler::imageSizes(file.readAll());
    ASSERT_FALSE(images.isEmpty());
    // The page's image (and any mask of it) at the printer's resolution, capped: A4 is 11.69
    // inches wide, the printable part within the printer's margins a little less.
    for (const QSize &image : images) {
        // With the cap at 300, the widest allowed image is 11.7 × 300 = 3510 pixels; the lower
        // bound of 10.5 × 300 = 3150 keeps the resolution near the cap rather than far below it.
        EXPECT_LE(image.width(), 11.7 * 300) << image.width();
        EXPECT_GE(image.width(), 10.5 * 300) << image.width();
    }
}

TEST_F(PrintingPluginTest, ALongPrintCountsItsPagesAndCanBeCancelled)
{
    QTemporaryDir folder;
    // Two hundred pages give the job enough time to show its progress dialog and to be cancelled
    // before it ends.
    auto printed = Printing::layoutPdf(&messenger, landscapeDocument(200));
    ASSERT_TRUE(QTest::qWaitFor([] { return shownPrintDialog() != nullptr; }, 5000));
    printToFile(*shownPrintDialog(), folder.filePath(QStringLiteral("long.pdf")));

    // The progress dialog has up to a minute to appear; its range is the page count of 200, and
    // its label counts pages as "Page N of 200".
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownProgressDialog() != nullptr; }, 60000));
    QProgressDialog *progress = shownProgressDialog();
    EXPECT_EQ(progress->maximum(), 200);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Page \\d+ of 200$"))
                    .match(progress->labelText())
                    .hasMatch())
        << progress->labelText().toStdString();
    // The first push button found in the progress dialog is taken as its cancel button and checked
    // by its text.
    auto *cancel = progress->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    // A cancelled job answers printed as false, and the progress dialog must then close within ten
    // seconds.
    EXPECT_FALSE(awaitTask(std::move(printed)).printed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownProgressDialog() == nullptr; }, 10000));
}

TEST_F(PrintingPluginTest, CancellingTheDialogAnswersNotPrinted)
{
    auto printed =
        Printing::layoutPdf(&messenger, landscapeDocument(1), QStringLiteral("Timetable"));
    ASSERT_TRUE(QTest::qWaitFor([] { return shownPrintDialog() != nullptr; }, 5000));
    // The given name becomes the printer's document name, and rejecting the dialog answers not
    // printed.
    EXPECT_EQ(shownPrintDialog()->printer()->docName(), QStringLiteral("Timetable"));
    shownPrintDialog()->reject();
    EXPECT_FALSE(awaitTask(std::move(printed)).printed);
}

TEST_F(PrintingPluginTest, AnswersBadArgumentsWithAnErrorCode)
{
    const QByteArray document = landscapeDocument(1);
    // Each row breaks one rule of the layoutPdf arguments: a map with a non-empty "document" byte
    // array, a text "name" when given, and a "format" map whose width and height are both finite
    // numbers above zero that fit a PDF page. For example, a height of 14400.5 is half a unit over
    // 14400, and a width of 2.5 is too narrow. Bytes with a PDF header but no body answer
    // invalid-document instead.
    const struct
    {
        const char *name;
        QVariant arguments;
        const char *code;
    } cases[] = {
        {"not a map", QVariant(document), "invalid-argument"},
        {"no document", QVariantMap{}, "invalid-argument"},
        {"an empty document", QVariantMap{{QStringLiteral("document"), QByteArray()}},
         "invalid-argument"},
        {"a name that is no text",
         QVariantMap{{QStringLiteral("document"), document}, {QStringLiteral("name"), 3}},
         "invalid-argument"},
        {"a format without a height",
         QVariantMap{{QStringLiteral("document"), document},
                     {QStringLiteral("format"), QVariantMap{{QStringLiteral("width"), 595.28}}}},
         "invalid-argument"},
        {"a format of no size",
         QVariantMap{{QStringLiteral("document"), document},
                     {QStringLiteral("format"), QVariantMap{{QStringLiteral("width"), 0},
                                                            {QStringLiteral("height"), 841.89}}}},
         "invalid-argument"},
        {"a format of no number",
         QVariantMap{{QStringLiteral("document"), document},
                     {QStringLiteral("format"),
                      QVariantMap{{QStringLiteral("width"), QStringLiteral("595.28")},
                                  {QStringLiteral("height"), 841.89}}}},
         "invalid-argument"},
        {"a format of a width that is not a number",
         QVariantMap{{QStringLiteral("document"), document},
                     {QStringLiteral("format"),
                      QVariantMap{{QStringLiteral("width"), std::nan("")},
                                  {QStringLiteral("height"), 841.89}}}},
         "invalid-argument"},
        {"a format of an endless height",
         QVariantMap{{QStringLiteral("document"), document},
                     {QStringLiteral("format"),
                      QVariantMap{{QStringLiteral("width"), 595.28},
                                  {QStringLiteral("height"),
                                   std::numeric_limits<double>::infinity()}}}},
         "invalid-argument"},
        {"a format wider than any paper",
         QVariantMap{{QStringLiteral("document"), document},
                     {QStringLiteral("format"), QVariantMap{{QStringLiteral("width"), 1e9},
                                                            {QStringLiteral("height"), 841.89}}}},
         "invalid-argument"},
        {"a format just longer than a PDF page can be",
         QVariantMap{{QStringLiteral("document"), document},
                     {QStringLiteral("format"), QVariantMap{{QStringLiteral("width"), 595.28},
                                                            {QStringLiteral("height"), 14400.5}}}},
         "invalid-argument"},
        {"a format narrower than a PDF page can be",
         QVariantMap{{QStringLiteral("document"), document},
                     {QStringLiteral("format"), QVariantMap{{QStringLiteral("width"), 2.5},
                                                            {QStringLiteral("height"), 841.89}}}},
         "invalid-argument"},
        {"bytes that are no PDF",
         QVariantMap{{QStringLiteral("document"), QByteArray("%PDF-1.4 truncated")}},
         "invalid-document"},
    };
    // layoutPdf is invoked directly so the test can tell whether the call was answered or the
    // print dialog opened instead.
    for (const auto &c : cases) {
        // A call that gets as far as the print dialog is answered only once the dialog closes.
        bool answered = false;
        QString code;
        engine::MethodChannel(&messenger, QStringLiteral("brevanto/printing"))
            .invokeMethod(QStringLiteral("layoutPdf"), c.arguments,
                          [&](const QVariant &, const std::optional<engine::MethodError> &error) {
                              answered = true;
                              // A call with no error is marked "accepted", a text that no row
                              // expects, so an accepted row fails.
                              code = error ? error->code : QStringLiteral("accepted");
                          });
        // Waits until either the answer arrives or a print dialog shows.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered || shownPrintDialog(); }, 10000))
            << c.name;
        // A shown dialog means the row was accepted. It is rejected so the call can end, and the
        // code is replaced by a message that says what went wrong.
        if (QPrintDialog *dialog = shownPrintDialog()) {
            dialog->reject();
            ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000)) << c.name;
            code = QStringLiteral("the print dialog was shown");
        }
        EXPECT_EQ(code, QString::fromLatin1(c.code)) << c.name;
    }
    // No print dialog may be left open once every row has run.
    EXPECT_EQ(shownPrintDialog(), nullptr);
}
