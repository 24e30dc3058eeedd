#pragma once

#include "method_call.h"
#include "method_result.h"
#include "plugin_registrar.h"

#include <QByteArray>
#include <QPageSize>
#include <QString>

#include <memory>
#include <optional>

// Printing on the channel "brevanto/printing":
//   "layoutPdf" {document: PDF bytes, name?: job name (default "Document"),
//                format?: {width, height} in points (default A4)} → true when printed (the
//                file's path when printed to a file), false when the dialog was cancelled.
// Shows the system print dialog (the CUPS printers and printing to a file, proposing the job's
// name as the file's) and prints the document's pages rendered at the printer's resolution, at
// most 300 dpi, each fitted to the paper. The dialog does not block the UI thread; the pages are
// rendered and printed on a worker thread, counted in a progress dialog whose "Cancel" stops the
// print, which then answers false.
// Bad arguments answer "invalid-argument", a document that is no PDF "invalid-document".
class PrintingPlugin
{
public:
    static QString channelName() { return QStringLiteral("brevanto/printing"); }

    static void handleMethodCall(const engine::MethodCall &call,
                                 std::unique_ptr<engine::MethodResult> result);

private:
    struct Job
    {
        QByteArray document;
        QString name;
        QPageSize format;
    };
    static std::optional<Job> readJob(const QVariant &arguments, engine::MethodResult &result);
    static void layoutPdf(Job job, std::unique_ptr<engine::MethodResult> result);
};

extern "C++" __attribute__((visibility("default"))) void
PrintingPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar);
