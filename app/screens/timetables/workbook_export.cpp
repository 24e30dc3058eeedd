/*
 * Runs the spreadsheet export and reports its outcome in a snack bar, asking where to keep the
 * file when the platform did not share it. exportAndReport awaits exportToExcel, then, for an
 * unshared file, awaits chooseSavePath and copies the file there. A failure is shown and then
 * rethrown, so the handler in TimetablePrinting::start also gets it. askWhereToSave opens a
 * window-modal save dialog without blocking and awaits its answer through SaveDialogAnswer.
 */
#include "workbook_export.h"

#include "screen_page.h"

#include <export_folder.h>
#include <snack_bar.h>

#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

// Hands over the save dialog's answer once, on a later turn of the event loop; a dialog that is
// destroyed unanswered (its window was closed) counts as cancelled.
class SaveDialogAnswer : public QObject
{
    Q_OBJECT

public:
    // An accepted dialog answers its first selected file and any other result the empty text;
    // destroyed covers a dialog closed without finishing.
    explicit SaveDialogAnswer(QFileDialog *dialog)
    {
        connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
            _settle(result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString());
        });
        connect(dialog, &QObject::destroyed, this, [this] { _settle(QString()); });
    }

Q_SIGNALS:
    void answered(const QString &path);

private:
    // Only the first call counts, so the destroyed that follows a finished dialog is ignored.
    void _settle(const QString &path)
    {
        if (_path)
            return;
        _path = path;
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT answered(*_path); }, Qt::QueuedConnection);
    }

    // Empty until the dialog answers; the empty text then means cancelled.
    std::optional<QString> _path;
};

namespace {

// open() returns at once, and WA_DeleteOnClose lets the dialog free itself once closed.
QFileDialog *openSaveDialog(QWidget *parent, const QString &suggestedPath)
{
    auto *dialog = new QFileDialog(parent, QStringLiteral("Save Timetable"));
    dialog->setObjectName(QStringLiteral("saveWorkbookDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("Excel workbook (*.xlsx)"));
    dialog->setDefaultSuffix(QStringLiteral("xlsx"));
    dialog->setDirectory(QFileInfo(suggestedPath).absolutePath());
    dialog->selectFile(QFileInfo(suggestedPath).fileName());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    return dialog;
}

// The Documents folder, or home where there is none, and the exported file's name. A dialog
// told to start in a folder that does not exist starts in the working directory instead.
QString suggestedSavePath(const QString &exportedPath)
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QFileInfo(documents).isDir())
        documents = QDir::homePath();
    // For an exported "/tmp/x/a.xlsx" this gives the Documents folder plus "/a.xlsx".
    return documents + QLatin1Char('/') + QFileInfo(exportedPath).fileName();
}

QString openFolderLabel()
{
    return QStringLiteral("Open folder");
}

// The action copies printing and path, so it still works after the screen that exported has
// closed.
void offerOpenFolder(SnackBar *bar, const TimetablePrinting &printing, const QString &path)
{
    if (!printing.openFolder)
        return;
    bar->setAction(openFolderLabel(),
                   [printing, path] { printing.start(printing.openFolder(path)); });
}

} // namespace

// "/home/u/Documents/a.xlsx" gives "Saved a.xlsx to /home/u/Documents", with the platform's
// separators.
QString exportSavedText(const QString &filePath)
{
    const QFileInfo file(filePath);
    return QStringLiteral("Saved %1 to %2")
        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()));
}

QString exportFailedText(const QString &reason)
{
    return QStringLiteral("Could not export the timetable: ") + reason;
}

// A closed anchor answers the empty text, as a cancel would.
QCoro::Task<QString> askWhereToSave(QPointer<QWidget> anchor, QString suggestedPath)
{
    if (!anchor)
        co_return QString();
    SaveDialogAnswer answer(openSaveDialog(anchor->window(), suggestedPath));
    // The answer object lives in this coroutine's frame, so it stays alive while the dialog is
    // open.
    const QString path = co_await qCoro(&answer, &SaveDialogAnswer::answered);
    co_return path;
}

QCoro::Task<> exportAndReport(QPointer<QWidget> anchor, TimetablePrinting printing, School school,
                              SchoolClass schoolClass, QList<Subject> subjects,
                              QList<Teacher> teachers, ClassTimetable timetable, QString email)
{
    // The failure is kept rather than handled in the catch, since co_await cannot appear inside a
    // handler.
    std::exception_ptr failure;
    ExportedWorkbook exported;
    try {
        exported = co_await printing.exportToExcel(std::move(school), std::move(schoolClass),
                                                   std::move(subjects), std::move(teachers),
                                                   std::move(timetable), std::move(email));
    } catch (...) {
        failure = std::current_exception();
    }
    // The path is asked for only when the export worked, the file was not shared, the screen is
    // still open and a chooser is set.
    if (!failure && !exported.shared && anchor && printing.chooseSavePath) {
        const QString chosen =
            co_await printing.chooseSavePath(anchor, suggestedSavePath(exported.path));
        try {
            // An empty choice means cancelled, and the exported file stays where it is.
            if (!chosen.isEmpty()) {
                ExportFolder::saveCopy(exported.path, chosen);
                exported.path = chosen;
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The error is shown only while the screen is open, then rethrown so start() passes it on or
    // prints it.
    if (failure) {
        if (anchor)
            SnackBar::showMessage(anchor, exportFailedText(describeError(failure)),
                                  SnackBar::Kind::Error);
        std::rethrow_exception(failure);
    }
    // A screen that has closed gets no report.
    if (!anchor)
        co_return;
    SnackBar *bar = SnackBar::showMessage(anchor, exportSavedText(exported.path));
    // A desktop that could not take the file on has no way to show its folder either.
    if (exported.shared)
        offerOpenFolder(bar, printing, exported.path);
}

#include "workbook_export.moc"
