/*
 * Serves two calls on the share channel. "shareFiles" checks its paths and then asks whether the
 * desktop portal is available. With the portal it lets the user open the first file with another
 * application or e-mail all of them; without it, it opens the first file's folder with the
 * desktop. "openFolder" checks one file and shows its folder through the portal or, failing that,
 * the desktop. After the checks the answer comes from asynchronous callbacks, so the result is
 * moved into a shared pointer that those callbacks hold.
 */
#include "share_plugin.h"

#include "desktop_portal.h"
#include "method_channel.h"
#include "share_dialog.h"

#include <QApplication>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

namespace {

QString success()
{
    return QStringLiteral("success");
}

bool isTextList(const QVariant &value)
{
    // An empty list passes this check, since every item of none is a text, so callers test for
    // emptiness themselves.
    if (value.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList list = value.toList();
    return std::all_of(list.begin(), list.end(),
                       [](const QVariant &item) { return item.typeId() == QMetaType::QString; });
}

// Answers the call with `taken` once the portal has taken the request (it shows its own window
// from there), or with the portal's refusal.
void answerWhenTaken(const QDBusPendingCall &call, std::shared_ptr<engine::MethodResult> result,
                     const QVariant &taken = success())
{
    DesktopPortal::whenAnswered(call, [result, taken](const std::optional<QString> &refusal) {
        if (refusal)
            result->error(QStringLiteral("portal-error"), *refusal);
        else
            result->success(taken);
    });
}

bool openFolderWithDesktop(const QString &filePath)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}

QString noHandlerMessage()
{
    return QStringLiteral("The desktop cannot open the file's folder");
}

} // namespace

SharePlugin::SharePlugin(QDBusConnection bus) : m_bus(std::move(bus)) {}

bool SharePlugin::readRequest(const QVariant &arguments, Request &request,
                              engine::MethodResult &result)
{
    const QVariantMap map = arguments.toMap();
    const QVariant paths = map.value(QStringLiteral("paths"));
    if (arguments.typeId() != QMetaType::QVariantMap || !isTextList(paths) ||
        paths.toList().isEmpty()) {
        result.error(QStringLiteral("invalid-argument"),
                     QStringLiteral("shareFiles needs a non-empty list of paths"));
        return false;
    }
    const QVariant mimeTypes = map.value(QStringLiteral("mimeTypes"));
    // Types, when given, must match the paths one for one: two paths need exactly two texts.
    if (mimeTypes.isValid() && !mimeTypes.isNull() &&
        (!isTextList(mimeTypes) || mimeTypes.toList().size() != paths.toList().size())) {
        result.error(QStringLiteral("invalid-argument"),
                     QStringLiteral("mimeTypes must name one type per path"));
        return false;
    }
    const QVariant subject = map.value(QStringLiteral("subject"));
    if (subject.isValid() && !subject.isNull() && subject.typeId() != QMetaType::QString) {
        result.error(QStringLiteral("invalid-argument"),
                     QStringLiteral("The subject must be a text"));
        return false;
    }
    // An absent subject reads as an empty text.
    request.subject = subject.toString();
    for (const QVariant &path : paths.toList()) {
        const QFileInfo file(path.toString());
        // Each path must be absolute and name an existing regular file, so "report.pdf" or a
        // folder is refused. The first bad path ends the check.
        if (!file.isAbsolute() || !file.isFile()) {
            result.error(QStringLiteral("file-not-found"),
                         QStringLiteral("No file at ") + path.toString());
            return false;
        }
        request.paths.append(file.absoluteFilePath());
    }
    return true;
}

void SharePlugin::handleMethodCall(const engine::MethodCall &call,
                                   std::unique_ptr<engine::MethodResult> result) const
{
    if (call.method == QLatin1String("openFolder")) {
        // showFolder checks its own arguments and answers true rather than "success".
        showFolder(call.arguments, std::move(result));
        return;
    }
    if (call.method != QLatin1String("shareFiles")) {
        result->notImplemented();
        return;
    }
    Request request;
    if (!readRequest(call.arguments, request, *result))
        return;
    std::shared_ptr<engine::MethodResult> answer(std::move(result));
    // The bus and the request are copied into the callback, which may run after this call has
    // returned.
    DesktopPortal(m_bus).checkAvailable([bus = m_bus, request, answer](bool available) {
        // Without the portal the files cannot be shared, so the first file's folder is opened
        // instead, and the call answers "success" as a share would.
        if (available)
            shareWithPortal(bus, request, answer);
        else
            openFolder(request.paths.first(), *answer);
    });
}

void SharePlugin::shareWithPortal(const QDBusConnection &bus, const Request &request,
                                  std::shared_ptr<engine::MethodResult> result)
{
    // The dialog names a single file, or counts several: three paths give "3 files".
    const QString fileName = request.paths.size() == 1
                                 ? QFileInfo(request.paths.first()).fileName()
                                 : QStringLiteral("%1 files").arg(request.paths.size());
    auto *dialog = new ShareDialog(fileName, QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Runs once the dialog closes, making a fresh portal object on the captured bus for the chosen
    // action.
    QObject::connect(dialog, &QDialog::finished, dialog, [bus, request, result](int choice) {
        const DesktopPortal portal(bus);
        // Opening with another application takes only the first path, while e-mail attaches every
        // path along with the subject.
        if (choice == ShareDialog::OpenWith)
            answerWhenTaken(portal.openFileWithChooser(request.paths.first()), result);
        else if (choice == ShareDialog::Email)
            answerWhenTaken(portal.composeEmail(request.subject, request.paths), result);
        else
            result->success(QStringLiteral("dismissed"));
    });
    dialog->open();
}

void SharePlugin::showFolder(const QVariant &arguments,
                             std::unique_ptr<engine::MethodResult> result) const
{
    const QVariant path = arguments.toMap().value(QStringLiteral("path"));
    // A non-map argument, or a missing or non-text path, is refused with one message.
    if (arguments.typeId() != QMetaType::QVariantMap || path.typeId() != QMetaType::QString) {
        result->error(QStringLiteral("invalid-argument"),
                      QStringLiteral("openFolder needs the path of a file"));
        return;
    }
    const QFileInfo file(path.toString());
    if (!file.isAbsolute() || !file.isFile()) {
        result->error(QStringLiteral("file-not-found"),
                      QStringLiteral("No file at ") + path.toString());
        return;
    }
    std::shared_ptr<engine::MethodResult> answer(std::move(result));
    DesktopPortal(m_bus).checkAvailable(
        [bus = m_bus, filePath = file.absoluteFilePath(), answer](bool available) {
            if (!available) {
                // Without the portal the desktop opens the file's containing folder; if it cannot,
                // the answer is "no-handler".
                if (openFolderWithDesktop(filePath))
                    answer->success(true);
                else
                    answer->error(QStringLiteral("no-handler"), noHandlerMessage());
                return;
            }
            // The portal is given the file itself rather than its folder, and the call answers
            // true once the portal takes the request.
            answerWhenTaken(DesktopPortal(bus).openDirectory(filePath), answer, true);
        });
}

void SharePlugin::openFolder(const QString &path, engine::MethodResult &result)
{
    // Serves as the shareFiles fallback, hence "success" rather than true.
    if (openFolderWithDesktop(path))
        result.success(success());
    else
        result.error(QStringLiteral("no-handler"), noHandlerMessage());
}

void SharePluginRegisterWithRegistrarOnBus(engine::PluginRegistrar *registrar,
                                           const QDBusConnection &bus)
{
    // The plug-in is kept alive by the channel's handler, which holds a shared pointer to it.
    auto plugin = std::make_shared<const SharePlugin>(bus);
    engine::MethodChannel(registrar->messenger(), SharePlugin::channelName())
        .setMethodCallHandler(
            [plugin](const engine::MethodCall &call, std::unique_ptr<engine::MethodResult> result) {
                plugin->handleMethodCall(call, std::move(result));
            });
}

void SharePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    // The session bus is used here; the other entry point lets a different bus be given.
    SharePluginRegisterWithRegistrarOnBus(registrar, QDBusConnection::sessionBus());
}
