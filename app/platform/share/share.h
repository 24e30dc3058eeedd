#pragma once

#include <messenger.h>

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// One file handed to the sharing plug-in.
struct SharedFile
{
    QString path;
    QString mimeType;
};

// The app module's side of the sharing plug-in ("brevanto/share"). Failures arrive as
// PlatformException ("invalid-argument", "file-not-found", "portal-error", "no-handler").
class Share
{
public:
    enum class Status
    {
        // Passed on: opened with another application, handed to the e-mail composer, or its
        // folder opened where the desktop offers nothing else.
        Success,
        Dismissed,
    };

    // Offers the desktop's ways of passing the files on; subject is the text an e-mail takes.
    static QCoro::Task<Status> shareFiles(engine::Messenger *messenger, QList<SharedFile> files, QString subject);

    // Shows the folder that holds the file on the desktop ("no-handler" when it has no way to).
    static QCoro::Task<> openFolder(engine::Messenger *messenger, QString filePath);
};
