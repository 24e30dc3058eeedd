/*
 * Shows a print's progress in a modal dialog only when the future is still running after
 * kShowAfter. A watcher owned by the window follows the future, a timer in the watcher's context
 * opens the dialog, and the watcher's finished signal closes the dialog and frees the watcher. The
 * dialog's Cancel cancels the future, which then finishes and closes the dialog the same way.
 */
#include "print_progress.h"

#include <linear_progress.h>
#include <modal_dialog.h>

#include <QFutureWatcher>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

ModalDialog *openDialog(QWidget *window, QFuture<QByteArray> document,
                        QFutureWatcher<QByteArray> *watcher)
{
    auto *dialog = new ModalDialog(window, QStringLiteral("Printing"));
    dialog->setObjectName(QStringLiteral("printProgress"));
    auto *bar = new LinearProgress;
    bar->setObjectName(QStringLiteral("printProgressBar"));
    auto *pages = new QLabel(QStringLiteral("Preparing the pages"));
    pages->setObjectName(QStringLiteral("printProgressText"));
    dialog->bodyLayout()->addWidget(pages);
    dialog->bodyLayout()->addWidget(bar);
    QPushButton *cancel =
        dialog->addButton(QStringLiteral("Cancel"), ModalDialog::ButtonRole::Reject);
    dialog->setInitialFocus(cancel);
    const auto show = [bar, pages, watcher] {
        const int total = watcher->progressMaximum();
        // The maximum stays 0 until the worker sets a range, and the label keeps its opening text
        // until then; page 3 of 12 sets the bar to 0.25.
        if (total <= 0)
            return;
        bar->setValue(static_cast<double>(watcher->progressValue()) / total);
        pages->setText(watcher->progressText());
    };
    show();
    QObject::connect(watcher, &QFutureWatcherBase::progressValueChanged, bar, show);
    QObject::connect(watcher, &QFutureWatcherBase::progressTextChanged, pages, show);
    QObject::connect(dialog, &ModalDialog::rejected, watcher,
                     [document]() mutable { document.cancel(); });
    dialog->open();
    return dialog;
}

} // namespace

void PrintProgress::watch(QWidget *window, QFuture<QByteArray> document)
{
    if (!window)
        return;
    auto *watcher = new QFutureWatcher<QByteArray>(window);
    auto *dialog = new QPointer<ModalDialog>;
    // With the watcher as its context, the timer does not fire once the watcher is deleted.
    QTimer::singleShot(kShowAfter, watcher, [window, document, watcher, dialog] {
        if (!watcher->isFinished())
            *dialog = openDialog(window, document, watcher);
    });
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, dialog] {
        if (*dialog)
            (*dialog)->accept();
        delete dialog;
        watcher->deleteLater();
    });
    // Set last, so the finished connection is in place even for a future that is already done.
    watcher->setFuture(document);
}
