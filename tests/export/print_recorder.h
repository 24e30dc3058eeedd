#pragma once

#include <messenger.h>
#include <method_channel.h>
#include <platform_binding.h>

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QVariantMap>
#include <QWidget>

// The engine's side of a print or an export as the service sees it: a messenger and a main
// window bound to the app, and on the printing and sharing channels stand-ins that keep what
// they are asked and answer "printed" and "shared" (or the share an error of choice).
class PrintRecorder
{
public:
    explicit PrintRecorder(QSize windowSize = {1280, 720})
    {
        m_window.resize(windowSize);
        m_view = new QWidget(&m_window);
        PlatformBinding::bind(&m_messenger, m_view);
        engine::MethodChannel(&m_messenger, QStringLiteral("brevanto/printing"))
            .setMethodCallHandler([this](const engine::MethodCall &call,
                                         std::unique_ptr<engine::MethodResult> result) {
                requests.append(call.arguments.toMap());
                result->success(true);
            });
        engine::MethodChannel(&m_messenger, QStringLiteral("brevanto/share"))
            .setMethodCallHandler([this](const engine::MethodCall &call,
                                         std::unique_ptr<engine::MethodResult> result) {
                shares.append(call.arguments.toMap());
                if (shareError.isEmpty())
                    result->success(QStringLiteral("success"));
                else
                    result->error(shareError, QStringLiteral("the desktop refused"));
            });
    }

    ~PrintRecorder() { PlatformBinding::bind(nullptr, nullptr); }

    QByteArray lastDocument() const
    {
        return requests.isEmpty() ? QByteArray()
                                  : requests.last().value(QStringLiteral("document")).toByteArray();
    }

    engine::Messenger &messenger() { return m_messenger; }

    QList<QVariantMap> requests;
    QList<QVariantMap> shares;
    // When set, the share answers this error code.
    QString shareError;

private:
    engine::Messenger m_messenger;
    QWidget m_window;
    QWidget *m_view = nullptr;
};
