/*
 * Exercises the share and URL-launcher plug-ins on a private session bus. There, OpenPortalStandIn
 * answers the portal's calls and records them once it is published, and UrlRecorder catches what
 * the desktop would open when no portal is there. Each test registers the plug-in on the app bus
 * and calls it through the messenger, using either the plug-in's client API or a raw
 * MethodChannel. It then checks the recorded portal calls, the recorded URLs or the answered error
 * code. Share calls that show a dialog are answered by pressing one of its buttons, found by
 * object name, before the task is awaited.
 */
#include "await_task.h"
#include "open_portal_stand_in.h"
#include "plugin_bus.h"
#include "url_recorder.h"

#include <channel_call.h>
#include <method_channel.h>
#include <platform_exception.h>
#include <share.h>
#include <share_plugin.h>
#include <url_launcher.h>
#include <url_launcher_plugin.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kXlsxType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

// Returns the first visible top-level QDialog that Qt lists, or null while none is shown.
QDialog *shownDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Presses the share dialog's button as soon as the dialog shows.
void press(const char *button)
{
    // qWaitFor keeps processing events while it polls, which lets the plug-in open its dialog; the
    // button is then matched by its object name, such as "email".
    ASSERT_TRUE(QTest::qWaitFor([] { return shownDialog() != nullptr; }, 5000))
        << "no dialog shown";
    auto *pushButton = shownDialog()->findChild<QPushButton *>(QString::fromLatin1(button));
    ASSERT_NE(pushButton, nullptr) << button;
    pushButton->click();
}

// The code of the error a channel call answers, or "" when it succeeds.
QString errorCode(engine::Messenger &messenger, const QString &channel, const QString &method,
                  const QVariant &arguments)
{
    // A fresh channel on the same messenger carries each call; a PlatformException becomes its
    // code, and any other exception leaves this helper.
    try {
        engine::MethodChannel methodChannel(&messenger, channel);
        awaitTask(callMethod(methodChannel, method, arguments));
    } catch (const PlatformException &error) {
        return error.code();
    }
    return QString();
}

class SharePluginTest : public PluginBusTest
{
protected:
    // The base set-up runs first; the workbook is then written so that `path` names a file on
    // disk, which the plug-in's file-not-found checks need.
    void SetUp() override
    {
        PluginBusTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("workbook");
    }

    QTemporaryDir folder;
    // Initialised after `folder` because it is declared after it, so folder.filePath already
    // points into the temporary folder; keep this declaration order.
    const QString path = folder.filePath(QStringLiteral("me_Riverside_Grade_7A.xlsx"));
};

} // namespace

TEST_F(SharePluginTest, OpensTheFileWithTheChosenApplicationThroughThePortal)
{
    OpenPortalStandIn portal(*portalBus);
    ASSERT_TRUE(portal.publish());
    SharePluginRegisterWithRegistrarOnBus(&registrar, *appBus);

    // The share's status depends on which button is pressed, so press runs before awaitTask and
    // the task is awaited only afterwards.
    auto shared = Share::shareFiles(&messenger, {SharedFile{path, kXlsxType}},
                                    QStringLiteral("Grade 7A Timetable"));
    press("openWith");
    EXPECT_EQ(awaitTask(std::move(shared)), Share::Status::Success);

    ASSERT_EQ(portal.calls.size(), 1);
    EXPECT_EQ(portal.calls[0].method, QStringLiteral("OpenFile"));
    EXPECT_EQ(portal.calls[0].files, QStringList{path});
    // The "ask" option set to true asks the portal to let the user choose the application instead
    // of opening the default one.
    EXPECT_TRUE(portal.calls[0].options.value(QStringLiteral("ask")).toBool());
}

TEST_F(SharePluginTest, SendsTheFileByEmailWithTheSubject)
{
    OpenPortalStandIn portal(*portalBus);
    ASSERT_TRUE(portal.publish());
    SharePluginRegisterWithRegistrarOnBus(&registrar, *appBus);

    auto shared = Share::shareFiles(&messenger, {SharedFile{path, kXlsxType}},
                                    QStringLiteral("Grade 7A Timetable"));
    // The email button sends ComposeEmail with the share's title as its subject; the attachment
    // arrives as a descriptor, which the recording portal resolves back to `path`.
    press("email");
    EXPECT_EQ(awaitTask(std::move(shared)), Share::Status::Success);

    ASSERT_EQ(portal.calls.size(), 1);
    EXPECT_EQ(portal.calls[0].method, QStringLiteral("ComposeEmail"));
    EXPECT_EQ(portal.calls[0].options.value(QStringLiteral("subject")).toString(),
              QStringLiteral("Grade 7A Timetable"));
    EXPECT_EQ(portal.calls[0].files, QStringList{path});
}

TEST_F(SharePluginTest, CancellingTheDialogDismissesTheShare)
{
    OpenPortalStandIn portal(*portalBus);
    ASSERT_TRUE(portal.publish());
    SharePluginRegisterWithRegistrarOnBus(&registrar, *appBus);

    auto shared = Share::shareFiles(&messenger, {SharedFile{path, kXlsxType}},
                                    QStringLiteral("Grade 7A Timetable"));
    press("cancel");
    EXPECT_EQ(awaitTask(std::move(shared)), Share::Status::Dismissed);
    // No portal call is recorded at all, so cancelling ends the share before anything is sent.
    EXPECT_TRUE(portal.calls.isEmpty());
}

TEST_F(SharePluginTest, ShowsTheFilesFolderThroughThePortalOrTheDesktop)
{
    SharePluginRegisterWithRegistrarOnBus(&registrar, *appBus);
    {
        // Scoped so that this recorder unsets its file handler before the second recorder below is
        // made; without a portal, the desktop is handed the folder that holds the file, not the
        // file itself.
        UrlRecorder desktop(QStringLiteral("file"));
        awaitTask(Share::openFolder(&messenger, path));
        EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
    }
    // A path with no file behind it answers file-not-found, while a number in place of the path
    // text answers invalid-argument.
    EXPECT_EQ(errorCode(messenger, SharePlugin::channelName(), QStringLiteral("openFolder"),
                        QVariantMap{{QStringLiteral("path"), folder.filePath(QStringLiteral("gone"))}}),
              QStringLiteral("file-not-found"));
    EXPECT_EQ(errorCode(messenger, SharePlugin::channelName(), QStringLiteral("openFolder"),
                        QVariantMap{{QStringLiteral("path"), 7}}),
              QStringLiteral("invalid-argument"));

    // The portal is published only now, with the plug-in already registered, so the plug-in looks
    // for the portal at each call; once it is there, OpenDirectory receives the file itself and
    // the desktop is not asked.
    OpenPortalStandIn portal(*portalBus);
    ASSERT_TRUE(portal.publish());
    UrlRecorder desktop(QStringLiteral("file"));
    awaitTask(Share::openFolder(&messenger, path));
    ASSERT_EQ(portal.calls.size(), 1);
    EXPECT_EQ(portal.calls[0].method, QStringLiteral("OpenDirectory"));
    EXPECT_EQ(portal.calls[0].files, QStringList{path});
    EXPECT_TRUE(desktop.urls.isEmpty());
}

TEST_F(SharePluginTest, WithoutAPortalOpensTheFilesFolder)
{
    // No portal is published and no button is pressed, so this path must answer without waiting on
    // a dialog; an empty subject is accepted as well.
    SharePluginRegisterWithRegistrarOnBus(&registrar, *appBus);
    UrlRecorder desktop(QStringLiteral("file"));

    EXPECT_EQ(awaitTask(Share::shareFiles(&messenger, {SharedFile{path, kXlsxType}}, QString())),
              Share::Status::Success);
    EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
}

TEST_F(SharePluginTest, AnswersBadArgumentsWithAnErrorCode)
{
    SharePluginRegisterWithRegistrarOnBus(&registrar, *appBus);
    const QString missing = folder.filePath(QStringLiteral("missing.xlsx"));
    // Each row breaks one rule of the shareFiles arguments: a map with a non-empty "paths" list of
    // texts, "mimeTypes" one per path when given, a text "subject", and absolute paths of files
    // that exist. For example, one path with an empty "mimeTypes" list is 1 against 0 and fails. A
    // relative path answers file-not-found rather than invalid-argument.
    const struct
    {
        const char *name;
        QVariant arguments;
        const char *code;
    } cases[] = {
        {"not a map", QVariant(QStringLiteral("x")), "invalid-argument"},
        {"no paths", QVariantMap{}, "invalid-argument"},
        {"empty paths", QVariantMap{{QStringLiteral("paths"), QVariantList{}}}, "invalid-argument"},
        {"a path that is no text", QVariantMap{{QStringLiteral("paths"), QVariantList{42}}},
         "invalid-argument"},
        {"types not one per path",
         QVariantMap{{QStringLiteral("paths"), QVariantList{path}},
                     {QStringLiteral("mimeTypes"), QVariantList{}}},
         "invalid-argument"},
        {"a subject that is no text",
         QVariantMap{{QStringLiteral("paths"), QVariantList{path}}, {QStringLiteral("subject"), 7}},
         "invalid-argument"},
        {"a missing file", QVariantMap{{QStringLiteral("paths"), QVariantList{missing}}},
         "file-not-found"},
        {"a relative path",
         QVariantMap{{QStringLiteral("paths"), QVariantList{QStringLiteral("a.xlsx")}}},
         "file-not-found"},
    };
    // The row's name is streamed into the failure message, so a failing row says which rule it
    // broke.
    for (const auto &c : cases) {
        EXPECT_EQ(errorCode(messenger, QStringLiteral("brevanto/share"),
                            QStringLiteral("shareFiles"), c.arguments),
                  QString::fromLatin1(c.code))
            << c.name;
    }
}

// An empty fixture that reuses PluginBusTest's messenger, registrar and buses under a suite name
// of its own.
class UrlLauncherPluginTest : public PluginBusTest
{
};

TEST_F(UrlLauncherPluginTest, OpensTheUrlThroughThePortal)
{
    OpenPortalStandIn portal(*portalBus);
    ASSERT_TRUE(portal.publish());
    UrlLauncherPluginRegisterWithRegistrarOnBus(&registrar, *appBus);

    // The space in the path reaches the portal percent-encoded as "a%20b", and the query is kept
    // as it was.
    EXPECT_TRUE(awaitTask(
        UrlLauncher::launchUrl(&messenger, QUrl(QStringLiteral("https://example.org/a b?x=1")))));
    ASSERT_EQ(portal.calls.size(), 1);
    EXPECT_EQ(portal.calls[0].method, QStringLiteral("OpenURI"));
    EXPECT_EQ(portal.calls[0].uri, QStringLiteral("https://example.org/a%20b?x=1"));
}

TEST_F(UrlLauncherPluginTest, WithoutAPortalTheDesktopOpensIt)
{
    UrlLauncherPluginRegisterWithRegistrarOnBus(&registrar, *appBus);
    // Without a portal, the URL goes to the desktop's mailto handler, which this recorder takes
    // over for the length of the test.
    UrlRecorder desktop(QStringLiteral("mailto"));

    EXPECT_TRUE(awaitTask(
        UrlLauncher::launchUrl(&messenger, QUrl(QStringLiteral("mailto:office@example.org")))));
    EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl(QStringLiteral("mailto:office@example.org"))});
}

TEST_F(UrlLauncherPluginTest, AnswersBadArgumentsWithAnErrorCode)
{
    UrlLauncherPluginRegisterWithRegistrarOnBus(&registrar, *appBus);
    // Every row expects invalid-argument: the argument must be a map with a "url" text that parses
    // as an absolute, valid URL. "docs/manual" has no scheme, and "exa mple.org" has a space in
    // its host.
    const struct
    {
        const char *name;
        QVariant arguments;
    } cases[] = {
        {"not a map", QVariant(QStringLiteral("https://example.org"))},
        {"no url", QVariantMap{}},
        {"a url that is no text", QVariantMap{{QStringLiteral("url"), 5}}},
        {"a relative url", QVariantMap{{QStringLiteral("url"), QStringLiteral("docs/manual")}}},
        {"an invalid url",
         QVariantMap{{QStringLiteral("url"), QStringLiteral("http://exa mple.org")}}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(errorCode(messenger, QStringLiteral("brevanto/url_launcher"),
                            QStringLiteral("launch"), c.arguments),
                  QStringLiteral("invalid-argument"))
            << c.name;
    }
}
