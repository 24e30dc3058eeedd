/*
 * Wraps poppler's command-line tools for the tests. Each public function writes the PDF bytes into
 * a fresh QTemporaryDir through writeDocument, runs one tool on that file through run, and parses
 * what the tool prints or writes. run throws std::runtime_error when the tool does not finish
 * within a minute, crashes or exits nonzero, so a test fails on the exception. The folder and its
 * files are deleted when each function returns, so everything is read from disk before then.
 */
#include "poppler.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// Runs a poppler tool on the document written into `folder`; throws when it fails.
QByteArray run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // waitForFinished returns false both on the 60-second timeout and when the tool could not
    // start; the tool's standard error becomes the exception text.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error(tool.toStdString() +
                                 " failed: " + process.readAllStandardError().toStdString());
    return process.readAllStandardOutput();
}

QString writeDocument(const QTemporaryDir &folder, const QByteArray &pdf)
{
    const QString path = folder.filePath(QStringLiteral("document.pdf"));
    QFile file(path);
    // A short write counts as a failure, so a tool never reads a partial document.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        throw std::runtime_error("Could not write the document for poppler");
    return path;
}

QString field(const QString &text, const QString &name)
{
    // MultilineOption lets ^ and $ match at each line of the output. For "Pages:     3" with name
    // "Pages" the capture is "3". A missing field gives an empty string, which later turns into 0.
    const QRegularExpression line(QStringLiteral("^%1:[ \\t]*(.*)$").arg(name),
                                  QRegularExpression::MultilineOption);
    return line.match(text).captured(1).trimmed();
}

} // namespace

namespace poppler {

Info info(const QByteArray &pdf)
{
    QTemporaryDir folder;
    const QString text =
        QString::fromUtf8(run(QStringLiteral("pdfinfo"), {writeDocument(folder, pdf)}));
    Info result;
    result.pages = field(text, QStringLiteral("Pages")).toInt();
    // For a field such as "842 x 595 pts" the captures give QSizeF(842, 595); with no match both
    // numbers read as 0.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("([0-9.]+) x ([0-9.]+) pts"))
            .match(field(text, QStringLiteral("Page size")));
    result.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    result.producer = field(text, QStringLiteral("Producer"));
    result.creator = field(text, QStringLiteral("Creator"));
    result.title = field(text, QStringLiteral("Title"));
    return result;
}

QList<QImage> render(const QByteArray &pdf, int dpi)
{
    QTemporaryDir folder;
    const QString path = writeDocument(folder, pdf);
    // pdftoppm writes one PNG per page, named from the "page" prefix with a page number.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), path,
         folder.filePath(QStringLiteral("page"))});
    // Taken in name order, which is how the pages are matched to their order in the document.
    QStringList files =
        QDir(folder.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    QList<QImage> pages;
    for (const QString &file : files)
        pages.append(QImage(folder.filePath(file)).convertToFormat(QImage::Format_RGB32));
    return pages;
}

QList<QSize> imageSizes(const QByteArray &pdf)
{
    QTemporaryDir folder;
    const QString text = QString::fromUtf8(
        run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), writeDocument(folder, pdf)}));
    // After two heading lines, one line per image: page, number, type, width, height, ...
    QList<QSize> sizes;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // simplified() collapses runs of spaces, so a line such as "1 0 image 1280 720 ..." splits
        // into fields with width at index 3 and height at index 4; lines with fewer than five
        // fields are skipped.
        const QStringList fields = lines[i].simplified().split(QLatin1Char(' '));
        if (fields.size() > 4)
            sizes.append(QSize(fields[3].toInt(), fields[4].toInt()));
    }
    return sizes;
}

} // namespace poppler
